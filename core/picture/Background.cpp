// The background picture's handlers: load a picture file, restore the clean
// picture.
#include "core/Editor.h"

#include "store/Failure.h"

namespace quorvel {

void Editor::setUpPictureDialog() {}

void Editor::btnLoadBitmapClick() { throw Failure("Loading pictures is not built yet"); }

void Editor::SpeedButton2Click() { pictureRestore(); }

void Editor::pictureRestore()
{
    Raster raster(SourcePicture.width(), SourcePicture.height());
    raster.canvas().Draw(0, 0, SourcePicture.graphic());
    Image1.assignBitmap(raster);
}

} // namespace quorvel
