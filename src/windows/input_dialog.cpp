#include "windows/input_dialog.h"

#include "app/pad_mapping.h"
#include "windows/key_capture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPainter>

#include <array>

namespace {

struct ButtonRow {
    JoypadField field;
    const char* label;
    const char* turboLabel = label;
};

// Two columns; the keys of the second can only be set in the ini file.
constexpr int kColumnHeight = 8;
constexpr ButtonRow kButtonRows[] = {
    {&JoypadMapping::Up, "Up", "TempTurbo"},
    {&JoypadMapping::Left, "Left", "Autohold"},
    {&JoypadMapping::Down, "Down", "Autofire"},
    {&JoypadMapping::Right, "Right", "Clear All"},
    {&JoypadMapping::I, "I"},
    {&JoypadMapping::II, "II"},
    {&JoypadMapping::Run, "Run"},
    {&JoypadMapping::Select, "Select"},
    {&JoypadMapping::Y, "Y"},
    {&JoypadMapping::X, "X"},
    {&JoypadMapping::L, "L"},
    {&JoypadMapping::R, "R"},
    {&JoypadMapping::Left_Up, "Up Left"},
    {&JoypadMapping::Right_Up, "Up Right"},
    {&JoypadMapping::Right_Down, "Dn Right"},
    {&JoypadMapping::Left_Down, "Dn Left"},
};
constexpr int kButtons = std::size(kButtonRows);

constexpr char kHelp[] = "Blue means the button is already mapped.\n"
                         "Pink means it conflicts with a custom hotkey.\n"
                         "Red means it's reserved by Windows.\n"
                         "Buttons can be disabled using Escape.\n"
                         "Grayed buttons arent supported yet (sorry!)";

class InputConfig : public KeyDialog {
public:
    explicit InputConfig(QWidget* parent) : KeyDialog(parent, "Input Configuration") {
        auto* layout = new QVBoxLayout(this);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(MakeControllerBox());
        layout->addWidget(MakeButtonsBox());
        layout->addLayout(MakeFooter(kHelp));
        ShowRecord();
        padList_->setFocus();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!background_.isNull())
            QPainter(this).drawImage(rect(), background_);
    }

private:
    JoypadMapping& Record() { return g_joypadMapping[padList_->currentIndex()]; }

    QWidget* MakeControllerBox() {
        for (const char* name : {"Joypad #%1", "Joypad #%1 Turbo"})
            for (int pad = 1; pad <= kMappedPads; ++pad)
                padList_->addItem(QString(name).arg(pad));
        connect(padList_, &QComboBox::currentIndexChanged, this, [this] { ShowRecord(); });
        connect(enabled_, &QCheckBox::clicked, this, [this](bool checked) {
            Record().Enabled = checked;
            ShowRecord();
        });
        auto* allowOpposites = new QCheckBox("Allow Left+Rt/Up+Dn");
        allowOpposites->setEnabled(false);

        auto* box = new QGroupBox("Controller");
        auto* layout = new QHBoxLayout(box);
        layout->addWidget(padList_, 1);
        layout->addWidget(enabled_);
        layout->addWidget(allowOpposites);
        return box;
    }

    QWidget* MakeButtonsBox() {
        auto* box = new QGroupBox("Buttons");
        auto* grid = new QGridLayout(box);
        for (int i = 0; i < kButtons; ++i) {
            labels_[i] = new QLabel;
            captures_[i] = new PadKeyCapture;
            captures_[i]->setEnabled(i < kColumnHeight);
            captures_[i]->onCapture = [this, i](KeyCode key, uint16_t) {
                Record().*kButtonRows[i].field = key;
                ShowRecord();
            };
            const int column = i / kColumnHeight * 2;
            grid->addWidget(labels_[i], i % kColumnHeight, column, Qt::AlignRight);
            grid->addWidget(captures_[i], i % kColumnHeight, column + 1);
        }
        // Room for the widest label, so that nothing moves when a turbo row is chosen.
        for (int column : {0, 2})
            grid->setColumnMinimumWidth(column, fontMetrics().horizontalAdvance("TempTurbo "));
        return box;
    }

    void ShowRecord() {
        const int record = padList_->currentIndex();
        const bool turbo = record >= kMappedPads;
        enabled_->setChecked(g_joypadMapping[record % kMappedPads].Enabled);
        enabled_->setEnabled(!turbo);
        for (int i = 0; i < kButtons; ++i) {
            const ButtonRow& row = kButtonRows[i];
            const KeyCode key = Record().*row.field;
            labels_[i]->setText(turbo ? row.turboLabel : row.label);
            captures_[i]->setAccessibleName(labels_[i]->text());
            captures_[i]->ShowKey(GetKeyDisplayName(key), GetKeyColor(key));
        }
    }

    QComboBox* padList_ = new QComboBox;
    QCheckBox* enabled_ = new QCheckBox("Enabled");
    std::array<QLabel*, kButtons> labels_{};
    std::array<KeyCapture*, kButtons> captures_{};
    QImage background_{"Wendolk.bmp"};
};

} // namespace

void OpenInputConfigDialog(QWidget* parent) {
    for (int pad = 0; pad < kMappedPads; ++pad) {
        JoypadMapping& turbo = g_joypadMapping[kMappedPads + pad];
        turbo.Left_Up = turbo.Left_Down = turbo.Right_Up = turbo.Right_Down = Key::None;
    }
    const JoypadTable backup = g_joypadMapping;
    switch (InputConfig(parent).exec()) {
    case KeyDialog::Accepted: SaveJoypadMapping(); break;
    case KeyDialog::Rejected: g_joypadMapping = backup; break;
    }
}
