// The texts of update information packages as the start-up check shows them: decoded, appended as RTF
// or plain text, and shown with their addresses made links.
#include "admin/updates/FormUpdateInformation.h"

#include <QApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_update_info";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
    static std::unique_ptr<TFOUpdateInfo> window(TFOVater::CreateForm<TFOUpdateInfo>());
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    window->ClearText();
    window->AddText(UpdatePackageText(bytes));
    window->AddText(UpdatePackageText(bytes));
    window->LoadRtf(bytes);
    return 0;
}
