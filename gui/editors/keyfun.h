// The key function window: the function of each programmable side key for a short and a long
// press, and the time after which a press counts as long.
#pragma once

#include "common/childwindow.h"

#include <array>

class QComboBox;
class QGroupBox;
class QTableWidget;

namespace kv::gui {

class TfKeyFun : public TfChildWindow {
    Q_OBJECT
  public:
    TfKeyFun(AppState& state, MainServices& main, QWidget* parent = nullptr);
    ChildKind kind() const override { return ChildKind::KeyFun; }
    void ReloadFromImage() override;
    bool isLoading() const { return Loading; }

  protected:
    void FormShow() override;

  private:
    // Fills the six key lists with the rows offered for the model, each item carrying its code.
    void FillFunctionLists();
    void LoadSettings();
    void StoreSettings();
    void ComborPropertiesChange();
    // Selects the item of that code; the first item when the code is not offered.
    void ShowFunction(QComboBox* list, int code);
    // Code of the list's selected item; -1 when nothing is selected.
    static int FunctionCode(const QComboBox* list);
    QTableWidget* MakeFunctionTable(const char* name, bool longPress);

    bool Loading = false;
    // Set once the first showing has translated and loaded the window.
    bool ready_ = false;
    QComboBox* cxKeyTs = nullptr;
    // Short and long press lists of SK1, SK2 and TK.
    std::array<QComboBox*, 3> shortLists_{};
    std::array<QComboBox*, 3> longLists_{};
    QGroupBox* pKey2 = nullptr;
    QGroupBox* pKey3 = nullptr;
    // The function tables; their value column carries the translated function texts.
    QTableWidget* FunShort = nullptr;
    QTableWidget* FunSlong = nullptr;
};

} // namespace kv::gui
