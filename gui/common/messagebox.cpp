/*
 * The program's own message window, plus translation of windows from the language file.
 * ShowMessageBox runs TfMessageBox modally unless a test hook answers. The box lays out an icon
 * panel, the message and three buttons; SetUp then translates it and picks buttons, results, focus
 * and icon by kind. ApplyLanguage sets the language's font, then, unless the default language is
 * active and force is false, reads the section named by the window's object name. It walks the
 * window's objects, skipping nested windows, and gives each its Caption, Hint or numbered item
 * texts.
 */
#include "common/messagebox.h"

#include "common/childwindow.h"
#include "config/ini.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace kv::gui {

namespace {

// The dynamic property that carries a list's ItemTexts mark.
constexpr const char* kItemTextsProperty = "kvTag";

// Widths and heights of the message window's fixed layout.
constexpr int kMessagePanelHeight = 130;
constexpr int kIconPanelWidth = 68;
constexpr int kIconSize = 32;
// 281 leaves room for three 80-pixel buttons with two 8-pixel gaps (256 pixels), plus the stretch;
// the window is at least 8 pixels wider than this panel.
constexpr int kButtonPanelWidth = 281;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 27;
constexpr int kMessageMargin = 26;

// The program's message window: an icon, the message, and up to two of its three buttons.
class TfMessageBox : public QDialog {
  public:
    TfMessageBox(AppState& state, const QString& caption, const QString& text, int kind, QWidget* parent)
        : QDialog(parent), state_(state), kind_(kind) {
        setObjectName("fMessageBox");
        setWindowTitle(caption);
        // Only the buttons leave the window: no close command in its frame.
        setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                       ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
        setModal(true);

        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);

        auto* pMessage = new QWidget(this);
        pMessage->setObjectName("pMessage");
        pMessage->setMinimumHeight(kMessagePanelHeight);
        auto* messageRow = new QHBoxLayout(pMessage);
        messageRow->setContentsMargins(0, 0, 12, 0);
        messageRow->setSpacing(0);

        auto* pICO = new QWidget(pMessage);
        pICO->setObjectName("pICO");
        pICO->setFixedWidth(kIconPanelWidth);
        auto* icoLayout = new QVBoxLayout(pICO);
        icoLayout->setContentsMargins(18, 0, 18, 0);
        // Both icons are built; SetUp shows the question icon for yes/no and retry/cancel, and the
        // information icon for anything else.
        icon1_ = MakeIcon(pICO, "Icon1", QStyle::SP_MessageBoxQuestion);
        icon2_ = MakeIcon(pICO, "Icon2", QStyle::SP_MessageBoxInformation);
        icoLayout->addStretch();
        icoLayout->addWidget(icon1_);
        icoLayout->addWidget(icon2_);
        icoLayout->addStretch();
        messageRow->addWidget(pICO);

        auto* pCaption = new QWidget(pMessage);
        pCaption->setObjectName("pCaption");
        auto* captionLayout = new QVBoxLayout(pCaption);
        captionLayout->setContentsMargins(0, 0, 0, 0);
        clMessage_ = new QLabel(text, pCaption);
        clMessage_->setObjectName("clMessage");
        // Plain text, so a message that contains markup characters is shown as written.
        clMessage_->setTextFormat(Qt::PlainText);
        clMessage_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        captionLayout->addStretch();
        captionLayout->addWidget(clMessage_);
        captionLayout->addStretch();
        messageRow->addWidget(pCaption, 1);
        outer->addWidget(pMessage, 1);

        auto* bevel = new QFrame(this);
        bevel->setObjectName("Bevel1");
        bevel->setFrameShape(QFrame::HLine);
        bevel->setFrameShadow(QFrame::Sunken);
        outer->addWidget(bevel);

        auto* pButton = new QWidget(this);
        pButton->setObjectName("pButton");
        auto* buttonRow = new QHBoxLayout(pButton);
        buttonRow->setContentsMargins(0, 8, 8, 8);
        buttonRow->addStretch();
        selButton_ = new QWidget(pButton);
        selButton_->setObjectName("SelButton");
        selButton_->setFixedWidth(kButtonPanelWidth);
        auto* selLayout = new QHBoxLayout(selButton_);
        selLayout->setContentsMargins(0, 0, 0, 0);
        selLayout->setSpacing(8);
        selLayout->addStretch();
        // Buttons are created and laid out from button 3 to button 1, so button 1 is rightmost and
        // button 3 leftmost.
        buttons_[2] = MakeButton("cxButton3");
        buttons_[1] = MakeButton("cxButton2");
        buttons_[0] = MakeButton("cxButton1");
        for (auto* b : {buttons_[2], buttons_[1], buttons_[0]})
            selLayout->addWidget(b);
        buttonRow->addWidget(selButton_);
        outer->addWidget(pButton);

        // Hidden labels that only carry the translatable button texts and the caption.
        const std::array<const char*, 5> names = {"cl00", "cl01", "cl02", "cl03", "cl04"};
        const std::array<const char*, 5> texts = {"Ok", "Cancel", "Yes", "No", "Retry"};
        // The hidden labels cl00 to cl04 hold the English button texts. ApplyLanguage translates
        // them along with the window's other labels, and Configure copies them onto the buttons.
        for (std::size_t i = 0; i < names.size(); ++i)
            texts_[i] = AddHiddenText(this, names[i], texts[i]);
        // clTitle_ only lends its font metrics for measuring the title in SetUp.
        clTitle_ = AddHiddenText(this, "clTitle", caption);

        result_ = kind;
        SetUp();
    }

    int result() const { return result_; }

  protected:
    // Closing from the frame or by a system shortcut is ignored unless a button click has set
    // leaving_.
    void closeEvent(QCloseEvent* event) override {
        if (leaving_) {
            QDialog::closeEvent(event);
            return;
        }
        event->ignore();
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Escape would close the window without a button.
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }

  private:
    enum Text { kOk, kCancel, kYes, kNo, kRetry };

    QLabel* MakeIcon(QWidget* parent, const char* name, QStyle::StandardPixmap which) {
        auto* label = new QLabel(parent);
        label->setObjectName(name);
        label->setFixedSize(kIconSize, kIconSize);
        label->setPixmap(style()->standardIcon(which).pixmap(kIconSize, kIconSize));
        return label;
    }

    QPushButton* MakeButton(const char* name) {
        auto* b = new QPushButton(selButton_);
        b->setObjectName(name);
        b->setFixedSize(kButtonWidth, kButtonHeight);
        // With auto-default off, focus does not make a button the Enter button; only the button
        // SetUp marks as default answers Enter.
        b->setAutoDefault(false);
        // A click reads the result the button was configured with and ends exec with that value.
        connect(b, &QPushButton::clicked, this, [this, b] {
            result_ = b->property("kvResult").toInt();
            leaving_ = true;
            done(result_);
        });
        return b;
    }

    // The text comes from a hidden label that ApplyLanguage has already translated; the result
    // travels in the kvResult property that the click handler reads.
    void Configure(QPushButton* b, Text text, int result) {
        b->setText(texts_[text]->text());
        b->setProperty("kvResult", result);
        b->setVisible(true);
    }

    // The showing step: translate, choose buttons, results, focus and icon by kind, then size.
    void SetUp() {
        // Translating first matters: Configure then copies the translated cl texts over whatever
        // ApplyLanguage set on the buttons themselves.
        ApplyLanguage(state_, this, false);
        buttons_[0]->setVisible(true);
        buttons_[2]->setVisible(false);
        QPushButton* focus = buttons_[0];
        bool question = false;
        // Yes/No puts Yes on button 2 (left) and No on button 1 (right), with focus and Enter on
        // Yes; Retry/Cancel does the same with Retry. Any other kind shows a single OK on button
        // 1.
        switch (kind_) {
        case kMsgYesNo:
            Configure(buttons_[1], kYes, kResultYes);
            Configure(buttons_[0], kNo, kResultNo);
            focus = buttons_[1];
            question = true;
            break;
        case kMsgRetryCancel:
            Configure(buttons_[1], kRetry, kResultRetry);
            Configure(buttons_[0], kCancel, kResultCancel);
            focus = buttons_[1];
            question = true;
            break;
        default:
            Configure(buttons_[0], kOk, kResultOk);
            buttons_[1]->setVisible(false);
            break;
        }
        icon1_->setVisible(question);
        icon2_->setVisible(!question);
        focus->setDefault(true);
        focus->setFocus();
        // The result stays OK until a button click replaces it.
        result_ = kResultOk;

        // A long message widens the window up to most of the screen; beyond that it wraps.
        int messageWidth = clMessage_->sizeHint().width();
        int maxMessageWidth = 1600;
        // The cap is 80% of the available width of the parent's screen, else of the primary
        // screen, and 1600 when neither is known. E.g. 1920 available gives 1536, so a 2000-pixel
        // message wraps at 1536.
        if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen())
            maxMessageWidth = screen->availableGeometry().width() * 8 / 10;
        if (messageWidth > maxMessageWidth) {
            clMessage_->setWordWrap(true);
            messageWidth = maxMessageWidth;
        }
        const int titleWidth = clTitle_->fontMetrics().horizontalAdvance(windowTitle()) + 80;
        // E.g. a 300-pixel message gives 300 + 68 + 26 = 394; a title that needs more, or the 289
        // pixels of the button panel, wins when larger.
        const int width =
            std::max({messageWidth + kIconPanelWidth + kMessageMargin, titleWidth, kButtonPanelWidth + 8});
        setFixedWidth(width);
    }

    AppState& state_;
    int kind_;
    int result_ = kResultOk;
    bool leaving_ = false;
    QLabel* clMessage_ = nullptr;
    QLabel* clTitle_ = nullptr;
    QLabel* icon1_ = nullptr;
    QLabel* icon2_ = nullptr;
    QWidget* selButton_ = nullptr;
    std::array<QPushButton*, 3> buttons_{};
    std::array<QLabel*, 5> texts_{};
};

// Reads window texts of one section of the language file.
class SectionTexts {
  public:
    SectionTexts(const IniFile& ini, QString section) : ini_(ini), section_(S(section)) {}
    QString Get(const QString& key, const QString& current) const {
        auto value = ini_.Get(section_, S(key));
        // A key missing from the section keeps the current text of the window.
        if (!value) return current;
        // A value in double quotes keeps its leading and trailing blanks ("No. - ").
        if (value->size() >= 2 && value->front() == '"' && value->back() == '"')
            return Q(value->substr(1, value->size() - 2));
        return Q(*value);
    }

  private:
    const IniFile& ini_;
    std::string section_;
};

// Keys are the box name plus the item index, e.g. box B uses B.0, B.1 and so on. FirstOnly
// translates only item 0 and leaves the items after it as they are; None translates nothing.
void TranslateItems(const SectionTexts& texts, QComboBox* box) {
    const ItemTexts which = ItemTextsOf(box);
    if (which == ItemTexts::None) return;
    const QString name = box->objectName();
    const int selected = box->currentIndex();
    const int count = which == ItemTexts::FirstOnly ? std::min(1, box->count()) : box->count();
    for (int i = 0; i < count; ++i)
        box->setItemText(i, texts.Get(name + "." + QString::number(i), box->itemText(i)));
    box->setCurrentIndex(selected);
}

void TranslateItems(const SectionTexts& texts, QListWidget* list) {
    if (ItemTextsOf(list) == ItemTexts::None) return;
    const QString name = list->objectName();
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setText(texts.Get(name + "." + QString::number(i), list->item(i)->text()));
}

// A two-column table marked "kvValueList": rows are counted from 1, the value column is column 1.
void TranslateValues(const SectionTexts& texts, QTableWidget* table) {
    // The key uses the 1-based row, so the value in the first row is under T.1 for a table T; rows
    // with no item in the value column are skipped.
    const QString name = table->objectName();
    for (int r = 1; r <= table->rowCount(); ++r) {
        QTableWidgetItem* item = table->item(r - 1, 1);
        if (!item) continue;
        item->setText(texts.Get(name + "." + QString::number(r), item->text()));
    }
}

void TranslateTabPage(const SectionTexts& texts, QWidget* page) {
    // A tab page's parent is the tab widget's inner stacked widget, so the tab widget is its
    // grandparent; any other plain widget returns here unchanged.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!tabs) return;
    const int index = tabs->indexOf(page);
    if (index < 0) return;
    tabs->setTabText(index, texts.Get(page->objectName() + ".Caption", tabs->tabText(index)));
}

void TranslateOne(const SectionTexts& texts, QObject* object) {
    const QString name = object->objectName();
    // Objects without a name have no key and keep their texts.
    if (name.isEmpty()) return;
    const QString caption = name + ".Caption";
    const QString hint = name + ".Hint";
    if (auto* action = qobject_cast<QAction*>(object)) {
        action->setText(texts.Get(caption, action->text()));
        const QString tip = texts.Get(hint, action->toolTip());
        action->setToolTip(tip);
        return;
    }
    if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(texts.Get(caption, menu->title()));
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(object)) {
        label->setText(texts.Get(caption, label->text()));
        return;
    }
    // Tool buttons are tested before QAbstractButton, which they also are, so that they get their
    // Hint as a tooltip too.
    if (auto* tool = qobject_cast<QToolButton*>(object)) {
        tool->setText(texts.Get(caption, tool->text()));
        tool->setToolTip(texts.Get(hint, tool->toolTip()));
        return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        // Push buttons, check boxes and radio buttons.
        button->setText(texts.Get(caption, button->text()));
        return;
    }
    if (auto* box = qobject_cast<QComboBox*>(object)) {
        TranslateItems(texts, box);
        return;
    }
    if (auto* group = qobject_cast<QGroupBox*>(object)) {
        group->setTitle(texts.Get(caption, group->title()));
        return;
    }
    if (auto* list = qobject_cast<QListWidget*>(object)) {
        TranslateItems(texts, list);
        return;
    }
    if (auto* table = qobject_cast<QTableWidget*>(object)) {
        if (table->property("kvValueList").toBool()) TranslateValues(texts, table);
        return;
    }
    // Every widget not matched above is tried as a tab page.
    if (auto* page = qobject_cast<QWidget*>(object)) TranslateTabPage(texts, page);
}

// Another window inside this one (an MDI child or a dialog) translates itself with its own section.
bool IsOtherWindow(QObject* object) {
    return qobject_cast<TfChildWindow*>(object) != nullptr || qobject_cast<QDialog*>(object) != nullptr;
}

// Visits every object the window holds, parents before children, in creation order.
template <typename F> void ForEachOwned(QObject* parent, F&& f) {
    for (QObject* child : parent->children()) {
        // A nested window is skipped together with its whole subtree, because it translates itself
        // from its own section.
        if (IsOtherWindow(child)) continue;
        f(child);
        ForEachOwned(child, f);
    }
}

} // namespace

void SetItemTexts(QWidget* list, ItemTexts which) {
    list->setProperty(kItemTextsProperty, static_cast<int>(which));
}

ItemTexts ItemTextsOf(const QWidget* list) {
    const QVariant mark = list->property(kItemTextsProperty);
    // A list without a mark translates all of its items.
    return mark.isValid() ? static_cast<ItemTexts>(mark.toInt()) : ItemTexts::All;
}

QLabel* AddHiddenText(QWidget* parent, const QString& name, const QString& englishText) {
    auto* label = new QLabel(englishText, parent);
    label->setObjectName(name);
    label->hide();
    return label;
}

QString HiddenText(const QWidget* parent, const QString& name) {
    // Only direct children are searched, which is where AddHiddenText puts the label; an unknown
    // name gives an empty string.
    const auto* label = parent->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
    return label ? label->text() : QString();
}

int ShowMessageBox(AppState& state, const QString& caption, const QString& text, int kind, QWidget* parent) {
    // A set hook answers in place of the window, so no window is shown.
    if (state.hooks.message) return state.hooks.message(caption, text, kind);
    TfMessageBox box(state, caption, text, kind, parent);
    box.exec();
    return box.result();
}

void ShowConfirmation(AppState& state, const std::string& messageKey, QWidget* parent) {
    // A single OK button under the Confirmation caption, with the text looked up by key in the
    // current language.
    ShowMessageBox(state, Q(state.lang.Confirmation), Q(state.lang.Text(messageKey)), kMsgOk, parent);
}

void ApplyLanguage(AppState& state, QWidget* window, bool force) {
    if (!window) return;
    QFont font = window->font();
    font.setFamily(Q(state.lang.FontName));
    font.setPointSize(state.lang.FontSize);
    // The font is set even for the default language, so every window follows FontName and
    // FontSize.
    window->setFont(font);
    // Pop-up menus are windows of their own and do not take the font from their parent.
    ForEachOwned(window, [&font](QObject* object) {
        if (auto* menu = qobject_cast<QMenu*>(object)) menu->setFont(font);
    });
    // With LanguageId 0 and no force, the texts stay as the window built them; force translates
    // anyway.
    if (!force && state.all.LanguageId == 0) return;

    // The language file is read again on each call, and the section is the window's object name,
    // e.g. fMessageBox for the message window.
    const IniFile ini = IniFile::Load(LanguageFilePath(state.all, state.all.LanguageName));
    const SectionTexts texts(ini, window->objectName());
    // The window's own title uses the key made of its object name plus .Caption in its section.
    window->setWindowTitle(texts.Get(window->objectName() + ".Caption", window->windowTitle()));
    ForEachOwned(window, [&texts](QObject* object) { TranslateOne(texts, object); });
}

} // namespace kv::gui
