// The DTMF window: encoder timings, PTT ID codes, decoder settings with the radio's ID code,
// remote stun and kill codes, and the 16 autodial memories.
#pragma once

#include "editors/editor_common.h"

#include <array>

class QLabel;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;

namespace kv::gui {

class TfDtmfFun : public TfFieldEditor {
    Q_OBJECT
  public:
    TfDtmfFun(AppState& state, MainServices& main, QWidget* parent = nullptr);
    ChildKind kind() const override { return ChildKind::DtmfFun; }

    // Edit tags of the code edits.
    static constexpr int kTagIdCode = 3;

  protected:
    void PrepareLists() override;
    void LoadSettings() override;

  private:
    QLineEdit* MakeCodeEdit(const QString& name, int tag, bool idCode);
    // Shows a code as loaded or stored; the edit stores again only when its text differs.
    void ShowCode(int tag, const QString& text);
    // Stores the code of the edit with that tag (empty code edit: only its absent flag).
    void StoreCode(int tag);
    // Stores memory m (1..16) from its cell.
    void StoreMemory(int m);
    void ChValueEditCellDone(QTableWidgetItem* item);
    // Header texts, colours and read-only number column of the memory grid.
    void BuildMemoryGrid();

    // Code edits by tag 1..5 (index 0 unused).
    std::array<QLineEdit*, 6> codeEdits_{};
    std::array<QString, 6> shownCodes_{};
    QTableWidget* ChValue = nullptr;
    // Hidden labels with the memory grid's header texts.
    QLabel* clNo_ = nullptr;
    QLabel* clCode_ = nullptr;
};

} // namespace kv::gui
