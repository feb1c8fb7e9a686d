// A large project file goes through the XML property form on every open and
// save. Measures, for 50,000 structs that each hold a string, an int, a bool
// and a list of 10 child structs with a string, an int and a bool (550,000
// structs in all): building the DOM with PropertyXMLWriter plus
// saveXmlDocument, and loadXmlDocument plus PropertyFileReadVisitor into a
// fresh tree (inside one bulk operation, as the project reader does). Prints
// the milliseconds of each step, the size of the file and the peak resident
// memory of the process.

#include "core/Error.h"
#include "property/ChangeManager.h"
#include "property/GProject.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyListT.h"
#include "property/PropertyStructSchema.h"
#include "property/PropertyStructStatic.h"
#include "property/PropertyValues.h"
#include "serialization/PropertyFactory.h"
#include "serialization/PropertyFileReadVisitor.h"
#include "serialization/PropertyFileSourceXmlDom.h"
#include "serialization/PropertySerializer.h"
#include "serialization/PropertyXMLWriter.h"
#include "serialization/XmlDocument.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "PropertyTreeWorkload.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    Document source(true);
    std::printf("tree built: %d structs, peak resident memory %ld MB\n", s_parents * (1 + s_childrenEach),
                peakResidentMb());

    std::vector<double> domMs, saveMs, loadMs, readMs;
    QByteArray bytes;
    for (int run = 0; run < s_runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        PropertySerializer serializer;
        PropertyXMLWriter writer(QStringLiteral("/"), &serializer);
        QDomDocument written = writer.writeDocument(&source.project, QStringLiteral("project"));
        domMs.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        bytes = saveXmlDocument(written, XmlAttributeOrder(), {}, -1);
        saveMs.push_back(timer.nsecsElapsed() / 1e6);
        written = QDomDocument();
        const long peakAfterWrite = peakResidentMb();

        Document target(false);
        timer.restart();
        QDomDocument loaded;
        QString message;
        if (!loadXmlDocument(loaded, bytes, nullptr, &message)) {
            std::fprintf(stderr, "load failed: %s\n", qPrintable(message));
            return 1;
        }
        loadMs.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        BenchFactory factory(&target.project);
        PropertyFileReadVisitor reader(&target.project, &factory);
        PropertyFileSourceXmlDom cursor(loaded.documentElement());
        ChangeManager::instance()->startBulkOperation();
        try {
            reader.read(&cursor, &target.project, QStringLiteral("/"));
        } catch (const Error& error) {
            ChangeManager::instance()->finishBulkOperation();
            std::fprintf(stderr, "read failed: %s\n", qPrintable(error.toString()));
            return 1;
        }
        ChangeManager::instance()->finishBulkOperation();
        readMs.push_back(timer.nsecsElapsed() / 1e6);
        if (target.parents->count() != s_parents) {
            std::fprintf(stderr, "read %d parents\n", target.parents->count());
            return 1;
        }
        std::printf("run %d: DOM %.0f ms + save %.0f ms, load %.0f ms + read %.0f ms; peak %ld MB after write, "
                    "%ld MB after read\n",
                    run + 1, domMs.back(), saveMs.back(), loadMs.back(), readMs.back(), peakAfterWrite,
                    peakResidentMb());
    }

    std::printf("file: %lld bytes\n", static_cast<long long>(bytes.size()));
    std::printf("median of %d runs: DOM build %.0f ms + saveXmlDocument %.0f ms = %.0f ms write; "
                "loadXmlDocument %.0f ms + read visitor %.0f ms = %.0f ms read\n",
                s_runs, median(domMs), median(saveMs), median(domMs) + median(saveMs), median(loadMs), median(readMs),
                median(loadMs) + median(readMs));
    std::printf("peak resident memory: %ld MB\n", peakResidentMb());
    return 0;
}
