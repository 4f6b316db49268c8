// load-polygon-file FILE.plg
//
// Loads a polygon file as the editor's polygon button does (LoadPolygonFile)
// and exits: the baseline of bench/run's converter figures, which read the
// same file and do more with it. Prints the number of nodes, so the load
// cannot be left out; exits with 1 and the message when the load fails.
#include "core/file/PolygonFile.h"
#include "store/Failure.h"
#include "store/tree/PolygonTree.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: load-polygon-file FILE.plg\n", stderr);
        return 2;
    }
    quorvel::PolygonTree tree;
    try {
        quorvel::LoadPolygonFile(argv[1], tree);
    } catch (const quorvel::Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    std::printf("%zu nodes\n", tree.nodeCount());
    return 0;
}
