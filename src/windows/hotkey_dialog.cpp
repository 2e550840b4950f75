#include "windows/hotkey_dialog.h"

#include "frontend/hotkeys.h"
#include "windows/key_capture.h"

#include <QComboBox>
#include <QGridLayout>

#include <algorithm>
#include <array>

namespace {

constexpr int kColumnHeight = 10;

constexpr char kHelp[] = "Blue means the hotkey is already mapped.\n"
                         "Pink means it conflicts with a game button.\n"
                         "Red means it's reserved by Windows.\n"
                         "A hotkey can be disabled using Escape.";

class HotkeyConfig : public KeyDialog {
public:
    explicit HotkeyConfig(QWidget* parent) : KeyDialog(parent, "Hotkey Configuration") {
        pages_->addItems({"Main", "Movie", "Savestates", "Savestate Slots", "Turbo"});
        connect(pages_, &QComboBox::currentIndexChanged, this, [this] { FillHotkeyPage(); });

        auto* layout = new QVBoxLayout(this);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(pages_, 0, Qt::AlignLeft);
        layout->addLayout(MakeRows());
        layout->addLayout(MakeFooter(kHelp));
        FillHotkeyPage();
        pages_->setFocus();
    }

private:
    struct Row {
        QLabel* label = new QLabel;
        KeyCapture* capture = new HotkeyCapture;
        HotkeyEntry* hotkey = nullptr;
    };

    // Every page gets the room of the fullest, so that the dialog keeps its size.
    QLayout* MakeRows() {
        int labelWidth = 0;
        for (const HotkeyEntry& hotkey : g_hotkeyTable)
            labelWidth = std::max(labelWidth, TextWidth(hotkey.displayName));

        auto* grid = new QGridLayout;
        for (int i = 0; i < std::ssize(rows_); ++i) {
            Row& row = rows_[i];
            row.label->setMinimumWidth(labelWidth);
            row.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row.capture->setMinimumWidth(TextWidth("Ctrl + Alt + Shift + F10"));
            QSizePolicy policy = row.capture->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            row.capture->setSizePolicy(policy);
            row.capture->onCapture = [this, &row](KeyCode key, uint16_t modifiers) {
                row.hotkey->key = key;
                row.hotkey->modifiers = modifiers;
                FillHotkeyPage();
            };
            const int column = i / kColumnHeight * 2;
            grid->addWidget(row.label, i % kColumnHeight, column);
            grid->addWidget(row.capture, i % kColumnHeight, column + 1);
        }
        return grid;
    }

    int TextWidth(const std::string& text) const {
        return fontMetrics().horizontalAdvance(QString::fromStdString(text + "  "));
    }

    void FillHotkeyPage() {
        const auto page = static_cast<HotkeyPage>(pages_->currentIndex());
        auto row = rows_.begin();
        for (HotkeyEntry& hotkey : g_hotkeyTable) {
            if (hotkey.page != page || row == rows_.end())
                continue;
            row->hotkey = &hotkey;
            row->label->setText(QString::fromStdString(hotkey.displayName));
            row->capture->setAccessibleName(row->label->text());
            row->capture->ShowKey(GetHotkeyDisplayName(hotkey.key, hotkey.modifiers),
                                  GetHotkeyColor(hotkey.key, hotkey.modifiers));
            row->capture->show();
            ++row;
        }
        for (; row != rows_.end(); ++row) {
            row->label->clear();
            row->capture->setAccessibleName({});
            row->capture->hide();
        }
    }

    QComboBox* pages_ = new QComboBox;
    std::array<Row, 2 * kColumnHeight> rows_;
};

} // namespace

void OpenHotkeyConfigDialog(QWidget* parent) {
    const HotkeyTable backup = g_hotkeyTable;
    switch (HotkeyConfig(parent).exec()) {
    case KeyDialog::Accepted: SaveHotkeys(); break;
    case KeyDialog::Rejected: g_hotkeyTable = backup; break;
    }
}
