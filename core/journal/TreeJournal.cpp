#include "core/journal/TreeJournal.h"

#include <sys/stat.h>

#include <new>

namespace quorvel {

TreeJournal::TreeJournal(PolygonTree& tree, JournalFile& file) : tree_(tree), file_(file)
{
    record([this] { return snapshotRecord(tree_); });
    tree_.addObserver(this);
}

TreeJournal::~TreeJournal() { tree_.removeObserver(this); }

template <typename Make>
void TreeJournal::record(Make&& make) noexcept
{
    try {
        file_.append(make());
    } catch (const std::bad_alloc&) {
        file_.markBroken();
    }
}

void TreeJournal::captureChanged(const CaptureRecord& capture) noexcept
{
    record([&capture] { return captureRecord(capture); });
    try {
        capture_ = capture;
    } catch (const std::bad_alloc&) {
    }
}

void TreeJournal::pictureLoaded(const std::string& path) noexcept
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return;
    try {
        picture_ = PictureRecord{path, std::uint64_t(info.st_size),
                                 std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    } catch (const std::bad_alloc&) {
        return;
    }
    record([this] { return pictureRecord(*picture_); });
}

void TreeJournal::saved(const std::string& path) noexcept
{
    try {
        // The save's record last: what comes before it is what was saved.
        file_.restart(snapshotRecord(tree_));
        if (picture_)
            file_.append(pictureRecord(*picture_));
        file_.append(captureRecord(capture_));
        file_.append(savedRecord(path));
    } catch (const std::bad_alloc&) {
        file_.markBroken();
    }
}

void TreeJournal::inserted(const TreeNode* parent, int row) noexcept
{
    record([&] { return insertedRecord(tree_, parent, row); });
}

void TreeJournal::aboutToRemove(const TreeNode* parent, int row) noexcept
{
    record([&] { return removedRecord(parent, row); });
}

void TreeJournal::labelChanged(const TreeNode* node) noexcept
{
    record([&] { return relabelledRecord(node); });
}

void TreeJournal::loading(const std::string& path) noexcept
{
    try {
        loading_ = path;
    } catch (const std::bad_alloc&) {
        loading_.clear();
    }
}

void TreeJournal::reset() noexcept
{
    struct stat info {};
    if (loading_.empty() || ::stat(loading_.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        record([this] { return snapshotRecord(tree_); });
        return;
    }
    const JournalFile::Identity identity{std::uint64_t(info.st_size),
                                         std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    record([&] {
        const std::string suffix = std::to_string(++copies_) + ".plg";
        file_.keepCopy(loading_, identity, suffix);
        return loadedRecord(suffix, loading_);
    });
    loading_.clear();
}

} // namespace quorvel
