/*
 * Shows the way from the root to the current folder as indented lines and lets the user walk along
 * it. After construction the folder changes only in Enter: the double click and SetDirectory both
 * lead there, and it rebuilds the lines, updates the label and then tells listeners.
 * DirectoryEntries and ShortenPath keep no state; they work out the lines and the label's text.
 */
#include "ui/DirectoryListBox.h"

#include "system/Exception.h"
#include "ui/DefaultHandling.h"
#include "ui/EventHook.h"
#include "ui/QtText.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

constexpr int LineHeight = 16;
constexpr int IndentPerLevel = 8;
constexpr int LevelRole = Qt::UserRole + 1;
// Below the root a line's text is just the folder's name, so the item carries the full path for
// the double click.
constexpr int PathRole = Qt::UserRole;

// Shifts each line right by its level, so the folders read as a tree.
class TIndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem shifted(option);
        // Only the left edge moves, so the line gets narrower instead of running past the right
        // edge: a folder at level 3 starts 24 pixels in.
        shifted.rect.setLeft(option.rect.left() + index.data(LevelRole).toInt() * IndentPerLevel);
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        return {natural.width() + index.data(LevelRole).toInt() * IndentPerLevel, LineHeight};
    }
};

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

} // namespace

std::vector<TDirectoryEntry> DirectoryEntries(const QString& folder) {
    std::vector<QString> chain;
    // Walks upwards, inserting at the front so that the root comes first: /home/ann gives /, /home
    // and /home/ann at levels 0, 1 and 2, and its subfolders get level 3. If a parent cannot be
    // entered the walk ends there, and the top line is the highest folder reached.
    for (QDir dir(folder);;) {
        chain.insert(chain.begin(), dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp()) break;
    }
    std::vector<TDirectoryEntry> entries;
    for (const QString& path : chain) {
        const int level = static_cast<int>(entries.size());
        const QString name = level == 0 ? Native(path) : QFileInfo(path).fileName();
        entries.push_back({path, name, level, true});
    }
    const int childLevel = static_cast<int>(chain.size());
    const QDir current(folder);
    const QStringList children = current.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& child : children) entries.push_back({current.filePath(child), child, childLevel, false});
    return entries;
}

QString ShortenPath(const QString& path, const std::function<bool(const QString&)>& fits) {
    if (fits(path)) return path;
    const QString delim = QDir::separator();
    const QString dots = QStringLiteral("...");
    // parts.first() names the root ("" on Linux, "C:" on Windows), parts.last() the folder itself.
    const QStringList parts = path.split(delim);
    // For /home/ann/games/ut this tries /.../ann/games/ut, then /.../games/ut, then /.../ut.
    for (int dropped = 1; dropped < parts.size() - 1; ++dropped) {
        const QString candidate = parts.first() + delim + dots + delim + parts.mid(1 + dropped).join(delim);
        if (fits(candidate)) return candidate;
    }
    const QString name = parts.last();
    if (fits(dots + delim + name)) return dots + delim + name;
    // Takes letters out of the middle, the front keeping the odd one: Tournament is first tried as
    // Tourn...ment. When nothing fits, the bare dots are returned, even if they are too wide
    // themselves.
    for (int kept = static_cast<int>(name.size()) - 1; kept > 0; --kept) {
        const QString candidate = name.left((kept + 1) / 2) + dots + name.right(kept / 2);
        if (fits(candidate)) return candidate;
    }
    return dots;
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent), FDirectory(QDir::currentPath()) {
    setItemDelegate(new TIndentDelegate(this));
    setUniformItemSizes(true);
    setIconSize(QSize(LineHeight - 2, LineHeight - 2));
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Copied out before Enter runs, because Fill clears the list and that deletes item.
        const QString folder = item->data(PathRole).toString();
        RunHandler(window(), [this, folder] { Enter(folder); });
    });
    // The lines (and their pictures) cost memory; a list never shown needs none.
    BindShow(this, [this] {
        if (count() == 0) Fill();
    });
}

std::string TDirectoryListBox::Directory() const { return StdText(Native(FDirectory)); }

void TDirectoryListBox::SetDirectory(const std::string& folder) { Enter(QtText(folder)); }

void TDirectoryListBox::SetDirLabel(QLabel* label) {
    FDirLabel = label;
    ShowInLabel();
    // A label that grows with its window shows more of the path.
    new TEventHook(label, QEvent::Resize, [this](QEvent*) {
        ShowInLabel();
        return false;
    });
}

void TDirectoryListBox::Enter(const QString& folder) {
    const QFileInfo info(folder);
    // Fill finds the current folder's line by comparing paths as text, so dot parts and trailing
    // separators must be gone from FDirectory.
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    const std::string shown = StdText(Native(folder));
    if (folder.isEmpty() || !info.exists()) throw Exception("The folder \"" + shown + "\" does not exist.");
    if (!info.isDir()) throw Exception("\"" + shown + "\" is not a folder.");
    // The last check comes before FDirectory is assigned, so a refused folder leaves the lines,
    // the label and the program's current folder untouched.
    if (!QDir::setCurrent(path)) throw Exception("The folder \"" + shown + "\" cannot be opened.");
    FDirectory = path;
    Fill();
    ShowInLabel();
    emit DirectoryChanged(Native(FDirectory));
}

void TDirectoryListBox::Fill() {
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (const TDirectoryEntry& entry : DirectoryEntries(FDirectory)) {
        auto* item = new QListWidgetItem(entry.FOpen ? open : closed, entry.FName, this);
        item->setData(PathRole, entry.FPath);
        item->setData(LevelRole, entry.FLevel);
        if (entry.FPath == FDirectory) setCurrentItem(item);
    }
}

void TDirectoryListBox::ShowInLabel() {
    if (!FDirLabel) return;
    const QFontMetrics metrics(FDirLabel->font());
    const int width = FDirLabel->width();
    // Starts from the full path each time, so a label that has grown gets back folders dropped
    // earlier.
    FDirLabel->setText(
        ShortenPath(Native(FDirectory), [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; }));
}
