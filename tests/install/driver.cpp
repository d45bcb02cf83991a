// A Qt plug-in that drives the installed kv5208 as a user would, for the installation test: it is
// loaded into the program by Qt itself (QT_QPA_GENERIC_PLUGINS=kvdriver), so the program under test
// is the installed one, unchanged. It switches the language to Chinese and back through Setup >
// Language File Setup, checks the menu texts and Qt's own texts after each switch, reports the data
// file the title names, and ends the
// program through its close question. Every finding is written to $KV_DRIVER_REPORT, one a line;
// a message window nobody expected is reported and answered.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGenericPlugin>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

class Driver : public QObject {
  public:
    explicit Driver(QObject* parent) : QObject(parent) {
        steps_ = {
            [this] { return MainWindowUp(); },
            [this] { return FileInTitle(); },
            [this] { return Open("nLang_Sels"); },
            [this] { return ChooseLanguage(1); },
            [this] { return Texts("zh"); },
            [this] { return Open("nLang_Sels"); },
            [this] { return ChooseLanguage(0); },
            [this] { return Texts("en"); },
            [this] { return Close(); },
            [this] { return AnswerExit(); },
        };
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start(100);
    }

  private:
    // One step: true when done, false to be tried again at the next poll.
    using Step = std::function<bool()>;

    void Report(const QString& line) {
        QFile out(qEnvironmentVariable("KV_DRIVER_REPORT"));
        if (out.open(QIODevice::Append | QIODevice::Text)) QTextStream(&out) << line << '\n';
    }

    void Poll() {
        if (++polls_ > 600) {
            Report(QString("timeout in step %1").arg(step_));
            timer_.stop();
            QCoreApplication::exit(3);
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        const bool messageExpected = step_ == steps_.size() - 1;
        if (modal && modal->objectName() == "fMessageBox" && !messageExpected) {
            const QLabel* text = modal->findChild<QLabel*>("clMessage");
            Report("unexpected message: " + (text ? text->text() : QString()));
            Press(modal, "cxButton1");
            return;
        }
        if (step_ < steps_.size() && steps_[step_]()) ++step_;
        if (step_ == steps_.size()) timer_.stop();
    }

    QMainWindow* MainWindow() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<QMainWindow*>(w);
                main && main->objectName() == "fMainFrm" && main->isVisible())
                return main;
        return nullptr;
    }
    QAction* Action(const char* name) const {
        QMainWindow* main = MainWindow();
        return main ? main->findChild<QAction*>(name) : nullptr;
    }
    static void Press(QWidget* window, const char* button) {
        if (auto* b = window->findChild<QPushButton*>(button)) b->click();
    }

    bool MainWindowUp() {
        if (!MainWindow() || QApplication::activeModalWidget()) return false;
        Report("started");
        return true;
    }
    // The data file named on the command line, as the title shows it once it is open.
    bool FileInTitle() {
        QMainWindow* main = MainWindow();
        const QString title = main ? main->windowTitle() : QString();
        const qsizetype open = title.indexOf('[');
        if (open < 0 && ++titleWaits_ < 50) return false;
        Report("file: " +
               (open < 0 ? QString("none") : title.mid(open + 1, title.lastIndexOf(']') - open - 1)));
        return true;
    }
    // Runs a menu entry later: a modal window it opens runs its own loop, outside this poll.
    bool Open(const char* entry) {
        QAction* action = Action(entry);
        if (!action || QApplication::activeModalWidget()) return false;
        QTimer::singleShot(0, action, &QAction::trigger);
        return true;
    }
    bool ChooseLanguage(int index) {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != "fSetLanguage") return false;
        auto* list = dialog->findChild<QComboBox*>("cbLanguage");
        if (!list || list->count() <= index) {
            Report("language list too short");
            Press(dialog, "btnCancel");
            return true;
        }
        list->setCurrentIndex(index);
        Press(dialog, "btnOk");
        return true;
    }
    bool Texts(const char* language) {
        QAction* entry = Action("nNew_File");
        if (!entry || QApplication::activeModalWidget()) return false;
        Report(QString("%1 menu: %2").arg(language, entry->text()));
        Report(QString("%1 qt: %2").arg(language, QCoreApplication::translate("QPlatformTheme", "Cancel")));
        return true;
    }
    bool Close() {
        QMainWindow* main = MainWindow();
        if (!main || QApplication::activeModalWidget()) return false;
        QTimer::singleShot(0, main, &QWidget::close);
        return true;
    }
    bool AnswerExit() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != "fMessageBox") return false;
        Report("exit asked");
        Press(modal, "cxButton2"); // Yes
        return true;
    }

    QTimer timer_;
    std::vector<Step> steps_;
    std::size_t step_ = 0;
    int polls_ = 0;
    int titleWaits_ = 0;
};

class DriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "kvdriver.json")

  public:
    QObject* create(const QString& key, const QString&) override {
        return key.compare("kvdriver", Qt::CaseInsensitive) == 0 ? new Driver(nullptr) : nullptr;
    }
};

} // namespace

#include "driver.moc"
