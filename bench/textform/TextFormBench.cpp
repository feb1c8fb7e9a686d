// The text project form is the hand-editable alternative to XML for large
// projects. Measures, for 50,000 structs that each hold a string, an int, a
// bool and a list of 10 child structs with a string, an int and a bool
// (550,000 structs in all): PropertyTextWriteVisitor::writeDocument, and
// PropertyTextSourceBuffer plus PropertyTextReadVisitor into a fresh tree
// (inside one bulk operation, as the project reader does). Prints the
// milliseconds and MB/s of each step and the size of the document.

#include "core/Error.h"
#include "property/ChangeManager.h"
#include "property/GProject.h"
#include "property/PropertyDescriptionEnum.h"
#include "property/PropertyListT.h"
#include "property/PropertyStructSchema.h"
#include "property/PropertyStructStatic.h"
#include "property/PropertyValues.h"
#include "serialization/PropertyFactory.h"
#include "serialization/PropertySerializer.h"
#include "serialization/PropertyTextReadVisitor.h"
#include "serialization/PropertyTextSourceBuffer.h"
#include "serialization/PropertyTextWriteVisitor.h"

#include <QCoreApplication>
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

    std::vector<double> writeMs, readMs;
    QByteArray bytes;
    for (int run = 0; run < s_runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        PropertySerializer serializer;
        PropertyTextWriteVisitor writer(QStringLiteral("/"), &serializer, false);
        bytes = writer.writeDocument(&source.project, QStringLiteral("verbatrix_project"), 1, QStringLiteral("5.7.0"));
        writeMs.push_back(timer.nsecsElapsed() / 1e6);

        Document target(false);
        timer.restart();
        BenchFactory factory(&target.project);
        PropertyTextReadVisitor reader(&target.project, &factory);
        ChangeManager::instance()->startBulkOperation();
        try {
            PropertyTextSourceBuffer cursor(bytes);
            QByteArrayView type;
            QByteArrayView appVersion;
            int format = 0;
            int schema = 0;
            if (!cursor.readHeader(type, format, schema, appVersion))
                throw Error(QStringLiteral("no text-form header"));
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
        std::printf("run %d: write %.0f ms, read %.0f ms\n", run + 1, writeMs.back(), readMs.back());
    }

    const double mb = bytes.size() / 1e6;
    std::printf("document: %lld bytes\n", static_cast<long long>(bytes.size()));
    std::printf("median of %d runs: write %.0f ms (%.1f MB/s), read %.0f ms (%.1f MB/s)\n", s_runs, median(writeMs),
                mb / (median(writeMs) / 1000), median(readMs), mb / (median(readMs) / 1000));
    std::printf("peak resident memory: %ld MB\n", peakResidentMb());
    return 0;
}
