#include "core/editor/registry/RegistryPictureFiles.h"

#include "core/pictures/PictureFormats.h"

namespace quorvel {

namespace {

class RegistryPictureFiles final : public PictureFiles {
public:
    std::string openFilter() const override { return pictureFilter(); }
    std::string defaultExtension() const override { return std::string(defaultPictureExtension()); }
    std::unique_ptr<Graphic> load(const std::string& path) const override { return loadPictureFile(path); }
};

} // namespace

const PictureFiles& registryPictureFiles()
{
    static const RegistryPictureFiles registry;
    return registry;
}

} // namespace quorvel
