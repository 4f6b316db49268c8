// The polygon file commands of the toolbar: save, load and leave.
#include "core/editor/Editor.h"

#include "core/file/PolygonFile.h"
#include "core/journal/TreeJournal.h"

#include <optional>
#include <string>

namespace quorvel {

namespace {

constexpr const char* kPolygonFilter = "Polygons (*.plg)|*.plg|All (*.*)|*.*";
constexpr const char* kUnsavedQuestion = "No se han guardado los datos.¿Desea guardarlos?";

} // namespace

FileDialogSettings Editor::polygonSaveDialog()
{
    // No title: the platform's own for a save dialog. An existing file is
    // replaced without a question.
    return {"", kPolygonFilter, "plg", false};
}

FileDialogSettings Editor::polygonLoadDialog() { return {"Cargar polígonos", kPolygonFilter, "plg", true}; }

void Editor::btnGuardarClick()
{
    const std::optional<std::string> path = view_.runFileDialog(FileDialog::SD, SD);
    if (!path)
        return;
    SavePolygonFile(*path, tree_);
    state_.DataSaved = true;
    if (journal_ != nullptr)
        journal_->saved(*path);
}

void Editor::SpeedButton1Click()
{
    const std::optional<std::string> path = view_.runFileDialog(FileDialog::ODP, ODP);
    if (!path)
        return;
    // The file is read before the tree is touched, so a file that cannot be
    // read costs the user nothing. A level error keeps the lines before it and
    // ends the command without a redraw; undo brings back the tree before the
    // load in either case.
    PolygonFileReading file(*path);
    if (journal_ != nullptr)
        journal_->loading(*path);
    try {
        history_.replaceTree([&file](PolygonTree& tree) { file.replaceTree(tree); });
    } catch (...) {
        if (journal_ != nullptr)
            journal_->loaded();
        throw;
    }
    if (journal_ != nullptr)
        journal_->loaded();
    btnRefreshClick();
}

void Editor::offerToSave()
{
    if (!state_.DataSaved && view_.confirm(kUnsavedQuestion))
        btnGuardarClick(); // its dialog may still be cancelled
}

void Editor::btnSalirClick()
{
    // A failing save ends the command here, and the window stays open.
    offerToSave();
    exitAnswered_ = true;
    view_.closeMainWindow();
}

bool Editor::FormCloseQuery()
{
    if (!exitAnswered_)
        offerToSave();
    return true;
}

} // namespace quorvel
