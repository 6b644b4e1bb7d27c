// RTF documents from memo fields and files: the reader on any bytes, and the writer on what it read.
#include "components/rtf/RtfDocument.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // the document's layout needs the font database, which needs an application object
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_rtf_document";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument document;
    ReadRtfDocument(RtfTextFromBytes(bytes), document);
    QTextDocument back;
    ReadRtfDocument(WriteRtfDocument(document), back);
    return 0;
}
