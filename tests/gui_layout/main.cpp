// Test program of the window size rules. The offscreen screen takes the size named by
// KV_TEST_SCREEN ("1024x600"; default 1920x1080), so one build checks every screen size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    QByteArray screen = qgetenv("KV_TEST_SCREEN");
    if (screen.isEmpty()) screen = "1920x1080";
    const QList<QByteArray> size = screen.split('x');
    const int width = size.value(0).toInt() > 0 ? size.value(0).toInt() : 1920;
    const int height = size.value(1).toInt() > 0 ? size.value(1).toInt() : 1080;
    QTemporaryDir configDir;
    const QByteArray config = QStringLiteral("%1/screen.json").arg(configDir.path()).toUtf8();
    if (FILE* f = std::fopen(config.constData(), "w")) {
        std::fprintf(f,
                     "{\"screens\": [{\"name\": \"Screen\", \"x\": 0, \"y\": 0, \"width\": %d, \"height\": %d,"
                     " \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n",
                     width, height);
        std::fclose(f);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
