// The recovery journal's cost beside the operations it records, each against
// the same operation without a journal in the same run:
//   JournalClick  a corner captured (a press on a 12-megapixel picture)
//   JournalStore  a polygon of ten corners stored into a tree of 100,000
//   JournalLoad   a polygon file of 100,000 polygons of ten points (3.1
//                 million nodes) loaded through the polygon button
// The journal's writes and flushes run on their own thread; what the user
// waits for is the record made in memory, which these figures time. The
// counter journal_bytes is what one operation adds to the journal.
#include "NoView.h"
#include "core/editor/Editor.h"
#include "core/editor/registry/RegistryPictureFiles.h"
#include "core/file/PolygonFile.h"
#include "core/journal/JournalFile.h"
#include "core/journal/TreeJournal.h"
#include "store/format/TreeShape.h"
#include "store/tree/PolygonTree.h"
#include "tests/core/BlankPicture.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace quorvel;

constexpr int kPolygons = 100000;

// A folder for the journals and the polygon file, removed at the end.
struct WorkFolder {
    std::string path;
    WorkFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "journal-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~WorkFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const WorkFolder& work()
{
    static const WorkFolder folder;
    return folder;
}

void addPolygons(PolygonTree& tree, int count)
{
    TreeNode* root = tree.rootNode();
    for (int p = 0; p < count; ++p) {
        TreeNode* polygon = tree.appendChild(root, polygonLabel(p));
        for (int i = 0; i < 10; ++i) {
            TreeNode* point = tree.appendChild(polygon, pointLabel(i));
            tree.appendChild(point, xLabel(100 + p % 3000));
            tree.appendChild(point, yLabel(200 + i * 37));
        }
    }
}

const std::string& polygonFile()
{
    static const std::string file = [] {
        PolygonTree tree;
        createRoot(tree);
        addPolygons(tree, kPolygons);
        const std::string path = work().path + "/polygons.plg";
        SavePolygonFile(path, tree);
        return path;
    }();
    return file;
}

// An editor over a tree of 100,000 polygons and a 12-megapixel picture, with
// a journal when journaled.
struct Scene {
    bench::AnsweringView view;
    PolygonTree tree;
    Editor editor{view, tree, registryPictureFiles()};
    FileDescriptor folder;
    std::unique_ptr<JournalFile> file;
    std::unique_ptr<TreeJournal> journal;
    std::string name;

    explicit Scene(bool journaled, bool withPolygons = true)
    {
        editor.FormCreate();
        createRoot(tree);
        if (withPolygons)
            addPolygons(tree, kPolygons);
        editor.SourcePicture.assign(std::make_unique<BlankPicture>(4000, 3000));
        editor.pictureRestore();
        if (journaled) {
            static int next = 0;
            name = "bench-" + std::to_string(next++) + ".qvj";
            folder = FileDescriptor(::open(work().path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            file = JournalFile::create(folder.get(), name);
            journal = std::make_unique<TreeJournal>(tree, *file);
            editor.setJournal(journal.get());
        }
    }
    ~Scene()
    {
        editor.setJournal(nullptr);
        journal.reset();
        file.reset();
    }
    double journalBytes()
    {
        if (file == nullptr)
            return 0;
        file->flushNow();
        struct stat info {};
        return ::stat((work().path + "/" + name).c_str(), &info) == 0 ? double(info.st_size) : 0;
    }
};

void click(benchmark::State& state, bool journaled)
{
    Scene s(journaled, false);
    s.editor.btnNewPolClick();
    int corners = 0;
    const double before = s.journalBytes();
    for (auto _ : state) {
        s.editor.Image1MouseDown(100 + corners * 30, 200 + corners * 17);
        if (++corners == 100) {
            state.PauseTiming();
            s.editor.btnNewPolClick();
            corners = 0;
            state.ResumeTiming();
        }
    }
    state.counters["journal_bytes"] = (s.journalBytes() - before) / double(state.iterations());
}

void JournalClick_journaled(benchmark::State& state) { click(state, true); }
void JournalClick_baseline(benchmark::State& state) { click(state, false); }

void store(benchmark::State& state, bool journaled)
{
    Scene s(journaled);
    const double before = s.journalBytes();
    for (auto _ : state) {
        state.PauseTiming();
        s.editor.btnNewPolClick();
        for (int i = 0; i < 10; ++i)
            s.editor.Image1MouseDown(100 + i * 30, 200 + i * 17);
        s.editor.Image1DblClick();
        state.ResumeTiming();
        s.editor.btnToTreeClick();
    }
    state.counters["journal_bytes"] = (s.journalBytes() - before) / double(state.iterations());
}

void JournalStore_journaled(benchmark::State& state) { store(state, true); }
void JournalStore_baseline(benchmark::State& state) { store(state, false); }

void load(benchmark::State& state, bool journaled)
{
    Scene s(journaled, false);
    s.view.path = polygonFile();
    double bytes = 0;
    for (auto _ : state) {
        const double before = s.journalBytes();
        s.editor.SpeedButton1Click();
        state.PauseTiming();
        bytes += s.journalBytes() - before;
        // The history keeps the tree before each load: let it go between
        // loads, and give its memory back, so that each load, with or
        // without a journal, starts from the same state of the heap (kept
        // blocks made whichever figure ran second some 15% faster).
        s.editor.history().clear();
        PolygonTree::releaseSpareStorage();
        ::malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["journal_bytes"] = bytes / double(state.iterations());
    state.counters["nodes"] = double(s.tree.nodeCount());
}

void JournalLoad_journaled(benchmark::State& state) { load(state, true); }
void JournalLoad_baseline(benchmark::State& state) { load(state, false); }

} // namespace

BENCHMARK(JournalClick_journaled)->Unit(benchmark::kMicrosecond);
BENCHMARK(JournalClick_baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(JournalStore_journaled)->Unit(benchmark::kMicrosecond);
BENCHMARK(JournalStore_baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(JournalLoad_journaled)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(JournalLoad_baseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_MAIN();
