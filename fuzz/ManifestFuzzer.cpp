// Reads arbitrary bytes as a dictionary manifest beside the files its
// seeds name. Every dictionary it registers is under a code of letters,
// digits, '-' and '_', with an .aff and a .dic file.
#include "core/Error.h"
#include "languages/dictionaries/DictScanner.h"

#include "FuzzSupport.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

namespace {

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        FuzzSupport::initialize();
        qInstallMessageHandler(dropMessage);
        // The files the seeds' entries name, so the scanner gets as far as the codes.
        FuzzSupport::writeInput("de.aff", nullptr, 0);
        FuzzSupport::writeInput("de.dic", nullptr, 0);
        return true;
    }();
    Q_UNUSED(ready);
    static const QRegularExpression validCode(QStringLiteral("^[A-Za-z0-9_-]+$"));
    const QString path = FuzzSupport::writeInput("dictionaries.xcu", data, size);
    DictScanner scanner;
    try {
        scanner.parseManifest(path);
    } catch (const Error&) {
    }
    for (auto it = scanner.dictionaries().cbegin(); it != scanner.dictionaries().cend(); ++it) {
        if (!validCode.match(it.key()).hasMatch() || it.value().language != it.key())
            std::abort();
        if (!it.value().affPath.endsWith(QLatin1String(".aff")) || !it.value().dicPath.endsWith(QLatin1String(".dic")))
            std::abort();
    }
    return 0;
}
