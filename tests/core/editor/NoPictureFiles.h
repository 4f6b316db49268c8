#pragma once

#include "core/editor/PictureFiles.h"
#include "store/Failure.h"

namespace quorvel {

// Picture files for editors whose tests put their pictures in place
// themselves: no formats, and every load fails.
class NoPictureFiles final : public PictureFiles {
public:
    std::string openFilter() const override { return {}; }
    std::string defaultExtension() const override { return {}; }
    std::unique_ptr<Graphic> load(const std::string& path) const override
    {
        throw Failure("No picture reader for " + path);
    }
};

inline const PictureFiles& noPictureFiles()
{
    static const NoPictureFiles none;
    return none;
}

} // namespace quorvel
