// The background picture's handlers: load a picture file, restore the clean
// picture.
#include "core/editor/Editor.h"

#include "core/picture/PictureFormats.h"

#include <memory>

namespace quorvel {

void Editor::setUpPictureDialog()
{
    OD.title = "Abrir Imagen";
    OD.defaultExt = defaultPictureExtension();
    OD.filter = pictureFilter();
    OD.mustExist = true;
}

void Editor::btnLoadBitmapClick()
{
    const std::optional<std::string> chosen = view_.runFileDialog(FileDialog::OD, OD);
    if (!chosen)
        return;
    // A file that cannot be read fails here, before anything has changed.
    std::unique_ptr<Graphic> picture = loadPictureFile(*chosen);
    SourcePicture.assign(std::move(picture));
    pictureRestore();
    view_.setButtonEnabled(ToolButton::btnNewPol, true);
}

void Editor::SpeedButton2Click() { pictureRestore(); }

void Editor::pictureRestore()
{
    // A picture that paints by a plain copy over every pixel, and so cannot
    // fail, goes straight over a raster of its size already shown: the same
    // pixels and new canvas as a new raster, without the cost and the memory
    // of one.
    Graphic* picture = SourcePicture.graphic();
    Raster* shown = Image1.raster();
    if (picture != nullptr && shown != nullptr && !shown->isEmpty() && picture->paintIsPlainCopy()
        && shown->width() == picture->width() && shown->height() == picture->height()) {
        shown->canvas().Draw(0, 0, picture);
        Image1.renewCanvas();
        return;
    }
    // Otherwise painted before Image1 gets it, so that a picture failing to
    // paint (bad JPEG or icon data) leaves Image1 as it was. A new raster is
    // white.
    auto raster = std::make_unique<Raster>(SourcePicture.width(), SourcePicture.height());
    raster->canvas().Draw(0, 0, picture);
    Image1.assignBitmap(std::move(raster));
}

} // namespace quorvel
