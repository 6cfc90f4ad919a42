#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Loomvane"));
    window.resize(1090, 695);
    window.show();
    return app.exec();
}
