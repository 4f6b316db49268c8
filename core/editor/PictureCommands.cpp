// The background picture's handlers: load a picture file, restore the clean
// picture.
#include "core/editor/Editor.h"

#include "core/journal/TreeJournal.h"

#include <memory>

namespace quorvel {

void Editor::setUpPictureDialog()
{
    OD.title = "Abrir Imagen";
    OD.defaultExt = pictureFiles_.defaultExtension();
    OD.filter = pictureFiles_.openFilter();
    OD.mustExist = true;
}

void Editor::btnLoadBitmapClick()
{
    const std::optional<std::string> chosen = view_.runFileDialog(FileDialog::OD, OD);
    if (!chosen)
        return;
    // A file that cannot be read fails here, before anything has changed.
    std::unique_ptr<Graphic> picture = pictureFiles_.load(*chosen);
    SourcePicture.assign(std::move(picture));
    paintSourcePicture();
    view_.setButtonEnabled(ToolButton::btnNewPol, true);
    if (journal_ != nullptr)
        journal_->pictureLoaded(*chosen);
}

void Editor::SpeedButton2Click() { pictureRestore(); }

void Editor::pictureRestore()
{
    // Image1 shows the picture painted once, and keeps each tile of it before
    // a mark first changes that tile: a restore writes back what marks changed,
    // which is the same as painting the picture again.
    Raster* shown = Image1.raster();
    if (shown != nullptr && shown->canRestoreOriginals() && paintedPicture_ == SourcePicture.generation()) {
        shown->restoreOriginals();
        Image1.renewCanvas();
        return;
    }
    paintSourcePicture();
}

void Editor::paintSourcePicture()
{
    // Painted before Image1 gets it, so that a picture failing to paint (bad
    // JPEG or icon data) leaves Image1 as it was. A new raster is white.
    auto raster = std::make_unique<Raster>(SourcePicture.width(), SourcePicture.height());
    raster->canvas().Draw(0, 0, SourcePicture.graphic());
    if (!raster->isEmpty())
        raster->keepOriginals();
    Image1.assignBitmap(std::move(raster));
    paintedPicture_ = SourcePicture.generation();
}

} // namespace quorvel
