/*
 * Builds a tool window that shows a page of memory as a grid of characters, takes clicks and typed
 * keys in it, and writes dumps of it to files. The window owns one MemoryView, which holds the top
 * row, the mode and the selection, while the grid widget has only a reference to it. Control runs
 * from a widget's signal to a MemoryView method and then to Follow, which brings the scroll bar
 * and the picture back in line with the view. New code that changes the view must end in Follow
 * too.
 */
#include "windows/memory_viewer.h"

#include "kelmaron/messages.h"
#include "tools/memory_view.h"
#include "windows/dialogs.h"
#include "windows/tool_window.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>

namespace {

constexpr int kAddressDigits = 8;

QString AddressText(uint32_t address) {
    return QString::asprintf("%08X", address);
}

// The page of memory: a grid of characters, with the header above and the addresses to the left.
class MemViewBox : public QAbstractScrollArea {
public:
    // The view is kept by reference and has to outlive the painting and input of this widget.
    explicit MemViewBox(MemoryView& view) : view_(view) {
        QFont font("Courier New");
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
        font.setPixelSize(14); // in lines 16 pixels high
        font.setWeight(QFont::Medium);
        font.setKerning(false);
        setFont(font);
        const QFontMetricsF metrics(font);
        // Rounded up and at least 16 pixels, so that rows of a taller substitute font do not run
        // into each other.
        cell_ = {metrics.horizontalAdvance(' '), std::max(16.0, std::ceil(metrics.height()))};
        // Leaves room for eight address digits and one header line. The extra 5 and 3 pixels hold
        // the two ruled lines that paintEvent draws.
        origin_ = {kAddressDigits * cell_.width() + 5, cell_.height() + 3};

        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
        // The corner past the last row, with one spare column at the right.
        const QPoint corner = Place(MemoryView::kRows, MemoryView::kColumns + 1).toPoint();
        // The viewport gets what the scroll bar and the frame leave over, so both are added to the
        // size of the grid.
        setFixedSize(corner.x() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
                     corner.y() + 2 * frameWidth());
        verticalScrollBar()->setPageStep(MemoryView::kRows);
        Follow();
    }

    // After the view was changed.
    void Follow() {
        // Read first, because setRange may clamp the bar's value, and that comes back through
        // scrollContentsBy and moves the view. With the bar at 500 and a new last row of 100, the
        // view would be sent to 100; setValue then restores the row read here.
        const int row = view_.TopRow();
        verticalScrollBar()->setRange(0, view_.LastTopRow());
        verticalScrollBar()->setValue(row);
        // Needed even when the row is the same, as setValue signals nothing then.
        viewport()->update();
    }

private:
    QPointF Place(int row, int column) const {
        return origin_ + QPointF(column * cell_.width(), row * cell_.height());
    }

    // Reached by the wheel, the bar and the base class's keys alike. The whole page is repainted,
    // since the header stays where it is.
    void scrollContentsBy(int, int) override {
        view_.ScrollTo(verticalScrollBar()->value());
        viewport()->update();
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        const QPointF at = event->position() - origin_;
        // Floor and not a plain cast, which rounds towards zero: a click 10 pixels above the first
        // row, with cells 16 high, gives -0.625 and so row -1, where a cast would give row 0.
        view_.Select(int(std::floor(at.y() / cell_.height())),
                     int(std::floor(at.x() / cell_.width())));
        setFocus();
        Follow();
    }

    void keyPressEvent(QKeyEvent* event) override {
        // Arrow and page keys carry no text, so nothing is typed for them and the base class below
        // scrolls instead.
        for (const char character : event->text().toLatin1())
            view_.Type(character);
        Follow();
        QAbstractScrollArea::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(viewport());
        painter.setFont(font());
        // drawText takes the baseline, while Place gives the top of a cell.
        const QPointF baseline(0, fontMetrics().ascent());
        // DEL has no glyph of the grid's width.
        const auto draw = [&](QPointF at, const std::string& text) {
            painter.drawText(at + baseline, QString::fromStdString(text).replace('\x7F', ' '));
        };
        // The viewport is marked opaque, so Qt clears nothing and every pixel has to be painted
        // here.
        painter.fillRect(viewport()->rect(), Qt::white);
        painter.setPen(Qt::black);
        painter.drawLine(QLineF(origin_.x() - 3, 0, origin_.x() - 3, height()));
        painter.drawLine(QLineF(0, origin_.y() - 2, width(), origin_.y() - 2));

        draw({origin_.x(), 0}, view_.Mode().header);
        for (int row = 0; row < MemoryView::kRows; ++row) {
            const QPointF at = Place(row, 0);
            painter.drawText(QPointF(0, at.y()) + baseline,
                             AddressText(view_.Top() + row * MemoryView::kRowBytes));
            draw(at, view_.RowText(row));
        }
        // Drawn last, over the row's normal text. The box is one row high and as many columns wide
        // as the mode has digits.
        if (const auto selected = view_.Selected()) {
            const QPointF at = Place(selected->row, selected->column);
            const QPointF end = Place(selected->row + 1, selected->column + view_.Mode().Digits());
            painter.fillRect(QRectF(at, end), palette().highlight());
            painter.setPen(palette().highlightedText().color());
            draw(at, selected->text);
        }
    }

    MemoryView& view_;
    QSizeF cell_;    // one character
    QPointF origin_; // of the first row, after its address
};

// The controls become children of the group, and the group gets its own parent once a layout takes
// it in.
QGroupBox* Group(const QString& title, std::initializer_list<QWidget*> controls) {
    auto* group = new QGroupBox(title);
    auto* row = new QHBoxLayout(group);
    for (QWidget* control : controls)
        row->addWidget(control);
    return group;
}

class CMemView : public CToolWindow {
public:
    CMemView() : CToolWindow("Memory View") {
        address_->setMaxLength(kAddressDigits);
        QPushButton* go = Button("Go", [this] { Go(); });
        // Enter in the address field presses Go.
        go->setDefault(true);
        auto* top = new QHBoxLayout;
        top->addWidget(Group("Region", {Chooser(g_memViewRegions, &MemoryView::SetRegion)}), 1);
        top->addWidget(Group("View mode", {Chooser(kMemViewModes, &MemoryView::SetMode)}), 1);
        top->addWidget(Group("Address", {address_, go}), 2);

        const FileFilter any{"Any file (*.*)", "*.*"};
        const FileRequest text{.filters = {{"Text file (*.txt)", "*.txt"}, any},
                               .defaultExtension = "txt",
                               .confirmOverwrite = false};
        // Dump All leaves confirmOverwrite at FileRequest's default, unlike the two dumps that
        // append.
        const FileRequest all{.filters = {{"Binary file (*.bin)", "*.bin"}, any},
                              .defaultExtension = "bin"};
        FileRequest raw = all;
        raw.confirmOverwrite = false; // a page is appended
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(
            Group("Dump view", {DumpButton("Text dump", text, &MemoryView::AppendTextDump),
                                DumpButton("Raw dump", raw, &MemoryView::AppendRawDump),
                                DumpButton("Dump All", all, &MemoryView::DumpAll)}));
        bottom->addStretch();
        bottom->addWidget(Button("Close", [this] { close(); }), 0, Qt::AlignBottom);

        auto* layout = new QVBoxLayout(this);
        // Ties the window to its size hint, as the grid cannot grow.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addLayout(top);
        layout->addWidget(box_);
        layout->addLayout(bottom);
    }

    // For new memory contents only: the scroll bar is left alone.
    void Redraw() override { box_->viewport()->update(); }

private:
    QPushButton* Button(const QString& label, std::function<void()> command) {
        auto* button = new QPushButton(label);
        // Otherwise a button that gets the focus would take Enter away from Go.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, std::move(command));
        return button;
    }

    // The index in the list is what the setter receives, so the list must be in the order that the
    // setter counts in. The signal is activated, which only the user's choice raises, so filling
    // the box changes nothing.
    QComboBox* Chooser(const auto& choices, void (MemoryView::*choose)(int)) {
        auto* combo = new QComboBox;
        for (const auto& choice : choices)
            combo->addItem(choice.name);
        connect(combo, &QComboBox::activated, this, [this, choose](int index) {
            (view_.*choose)(index);
            box_->Follow();
        });
        return combo;
    }

    QPushButton* DumpButton(const QString& label, const FileRequest& request,
                            bool (MemoryView::*dump)(const std::string&) const) {
        // The request is captured by copy, as the constructor's locals are gone by the time of the
        // click. Cancelling the chooser does nothing; a dump that returns false shows the last
        // error.
        return Button(label, [=, this] {
            const auto path = ChooseFileToSave(this, request);
            if (path && !(view_.*dump)(*path))
                ShowMessageBox(this, "ERROR", KLRN_TakeLastError());
        });
    }

    void Go() {
        if (!view_.Go(address_->text().toStdString())) {
            QMessageBox::critical(this, "Tolvane",
                                  "Error:\nInvalid address specified.\n"
                                  "The address must be an hexadecimal value.");
            address_->clear();
        }
        // Runs after a refused address as well, which does no harm to the position.
        box_->Follow();
    }

    // Has to stay the first member: the initializers of the next two read it.
    MemoryView view_;
    MemViewBox* box_ = new MemViewBox(view_);
    QLineEdit* address_ = new QLineEdit(AddressText(view_.Top()));
};

} // namespace

// Makes a new window at each call and hands over its ownership.
void OpenMemoryViewer() {
    OpenToolWindow(std::make_unique<CMemView>());
}
