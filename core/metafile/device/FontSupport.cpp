#include "core/metafile/device/FontSupport.h"

#include <QGuiApplication>

namespace quorvel {

namespace {

QGuiApplication* ownApplication = nullptr;

} // namespace

bool fontSupportAvailable()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    if (QCoreApplication::instance())
        return false;
    static int argc = 3;
    static char name[] = "quorvel";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    ownApplication = new QGuiApplication(argc, argv);
    return true;
}

void releaseFontSupport()
{
    delete ownApplication;
    ownApplication = nullptr;
}

} // namespace quorvel
