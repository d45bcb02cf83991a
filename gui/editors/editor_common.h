// Building blocks of the function settings editors: controls named as the language files know
// them, a key filter for digit texts, and a window base that binds list and check box controls to
// the setting fields of the settings table.
#pragma once

#include "common/childwindow.h"
#include "common/messagebox.h"
#include "state/settings_table.h"

#include <QString>
#include <QValidator>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace kv::gui {

// The ItemTexts marks as the numbers the property holds, for the adjustment window, which sets the
// property itself.
inline constexpr int kTagNoItems = static_cast<int>(ItemTexts::None);
inline constexpr int kTagFirstItem = static_cast<int>(ItemTexts::FirstOnly);

// A fixed drop-down list (the user can only pick an item) whose items the language file translates
// as `which` says.
QComboBox* MakeList(QWidget* parent, const QString& name, const std::vector<std::string>& items,
                    ItemTexts which = ItemTexts::All);
QCheckBox* MakeCheck(QWidget* parent, const QString& name, const QString& caption);
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption);
// Selects item index (none when it is beyond the items) without reporting the change.
void SelectQuietly(QComboBox* list, int index);

// Moves an editor to its opening place inside the main window: the frame of an MDI child, or the
// window itself when it stands alone.
void MoveToOpeningPlace(QWidget* window);
// Closes an editor: its MDI frame when it has one, otherwise the window itself.
void CloseChild(QWidget* window);

// Accepts only characters of an alphabet, upper-cases letters, and limits the length.
class DigitValidator : public QValidator {
  public:
    DigitValidator(QString alphabet, int maxLength, QObject* parent);
    State validate(QString& input, int& pos) const override;

  private:
    QString alphabet_;
    int maxLength_;
};
// Alphabets of the key filters: DTMF codes and memories (letters a-d are upper-cased), ID codes.
inline const char* const kDtmfKeys = "0123456789ABCD#*";
inline const char* const kDecimalKeys = "0123456789";

// A list or check box bound to one setting field.
struct BoundField {
    const SettingField* field = nullptr;
    QComboBox* list = nullptr;
    QCheckBox* check = nullptr;
    QLabel* label = nullptr;
};

// Base of the windows whose controls are setting fields of the settings table: a Loading flag,
// LoadSettings on the first showing, StoreSettings on every change.
class TfFieldEditor : public TfChildWindow {
    Q_OBJECT
  public:
    TfFieldEditor(AppState& state, MainServices& main, QWidget* parent, const QString& objectName,
                  const QString& caption);
    void ReloadFromImage() override;
    bool isLoading() const { return Loading; }

  protected:
    void FormShow() override;
    // Runs after the language texts were applied, before LoadSettings.
    virtual void PrepareLists() {}
    // Shows the image's values in every bound control.
    virtual void LoadSettings();
    // Writes every bound control into the image and sets Modified.
    virtual void StoreSettings();
    // Change handler of every list and check box.
    void ComborPropertiesChange();

    // Adds the field's label and control as the next row of the grid; hidden fields stay invisible.
    BoundField& AddField(QGridLayout* grid, const SettingField& field);
    // Adds every field of the settings table's window class to the grid.
    void AddFields(QGridLayout* grid, const char* windowClass);
    QComboBox* List(const char* control) const;
    QCheckBox* Check(const char* control) const;
    // The "&Close" button.
    QPushButton* MakeCloseButton();

    void LoadFields();
    void StoreFields();

    bool Loading = false;
    // Set once the first showing has translated and loaded the window.
    bool ready_ = false;
    std::vector<BoundField> fields_;
};

} // namespace kv::gui
