// The Radio Information window: model, band, serial number, sales area and embedded message, read-only.
#pragma once

#include "common/childwindow.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kv::gui {

class TfInfoMsg : public TfChildWindow {
    Q_OBJECT
  public:
    TfInfoMsg(AppState& state, MainServices& main, QWidget* parent = nullptr);

    ChildKind kind() const override { return ChildKind::InfoMsg; }
    // Fills the model name and the information text from the state record and the image.
    void ShowRadioInformation();
    // After undo or redo the information follows the image that was put back.
    void ShowImage() override { ShowRadioInformation(); }

    QString modelName() const;
    QString informationText() const;

  protected:
    void FormShow() override;

  private:
    void btnCancelClick();

    QLabel* clInfo00 = nullptr;
    QLabel* clInfo01 = nullptr;
    QLineEdit* cxModelName = nullptr;
    QPlainTextEdit* cxInfoMsg = nullptr;
    QPushButton* btnCancel = nullptr;
    // Headings of the information text; never shown, only translated.
    QLabel* clInfo06 = nullptr;
    QLabel* clInfo03 = nullptr;
    QLabel* clInfo02 = nullptr;
    QLabel* clInfo05 = nullptr;
};

} // namespace kv::gui
