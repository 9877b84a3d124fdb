#pragma once
// The least work a frame of the arena's rules can be: every segment follows the piece ahead at a
// gap and turns toward where it goes, every segment is binned into cells of 8 units, and every head
// checks the cells around it for other snakes' segments. Flat arrays, planar directions instead of
// orientations, a counting sort instead of a kept grid: a floor for the game's cost per segment,
// measured over the same snakes and lengths as the game's match so the two figures sit side by side.

#include <cstdint>
#include <vector>

namespace bench {

struct ReferenceArena {
    struct Head {
        float x = 0, z = 0, dx = 0, dz = 1;  // position and unit heading on the x-z plane
        float step = 0;                      // units a frame
        float gap = 0;                       // kept behind the piece ahead
        float share = 0;                     // of the way to the target a segment covers a frame
        float turn = 0;                      // of the way to the new heading a segment turns a frame
        float reach = 0;                     // head circle plus segment circle
        std::uint32_t first = 0, count = 0;  // its segments in the arrays below
    };
    float radius = 400;  // heads beyond it less 2 turn toward the centre
    std::vector<Head> heads;
    std::vector<float> x, z, dx, dz;  // segment positions and headings, snake after snake, front to back
    std::vector<std::uint32_t> owner;

    // Cells of 8 units over the square around the arena; points outside fall into the edge cells.
    float cell = 8.0f;
    float origin = 0;
    int side = 0;
    std::vector<std::uint32_t> cellOf, start;  // each segment's cell; first binned point of each cell
    std::vector<float> binnedX, binnedZ;       // segment positions in cell order
    std::vector<std::uint32_t> binnedOwner;
    std::uint64_t contacts = 0;  // head-segment pairs found, so no work is left out by the optimiser

    std::size_t segments() const { return x.size(); }
    // Sizes the cells for the arena's radius; call after the heads and segments are in.
    void Prepare();
};

// One frame of 1/60 s over the arena (the heads' steps and shares are for that frame length).
void ReferenceFrame(ReferenceArena& arena);

// The snakes of the running match: the same heads, headings, speeds, gaps and segments, in an arena
// of the population's radius.
ReferenceArena SnapshotArena();

}  // namespace bench
