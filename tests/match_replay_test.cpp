// Seeded matches against recordings kept in tests/replays/: the same points, deaths and lengths
// frame by frame, and positions within a small tolerance (composing transforms another way rounds
// another way). A recording is remade on purpose with SNAKE_WRITE_REPLAYS=1, after a change that is
// meant to change how matches play.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../bench/match.h"
#include "snakes/piece.h"
#include "snakes/snake.h"
#include "snakes/snake_head.h"

namespace {

// One frame of a match: exact counts and a digest of every snake's points, state and length, and
// the sums of their head and body positions.
struct FrameRecord {
    std::uint64_t digest = 1469598103934665603ull;
    long snakes = 0, pieces = 0, dying = 0;
    double headX = 0, headZ = 0, bodyX = 0, bodyZ = 0;

    // Multiplying after each xor makes the digest depend on the order of the values as well as on
    // the values. The unsigned product wraps at 64 bits, which is well defined.
    void Mix(std::uint64_t v) { digest = (digest ^ v) * 1099511628211ull; }

    // Sums are written to three decimals, so a recorded value may be off by up to 0.0005 before
    // any comparison; the tolerance has to cover that.
    std::string Line() const {
        char text[256];
        std::snprintf(text, sizeof text, "%016llx %ld %ld %ld %.3f %.3f %.3f %.3f",
                      static_cast<unsigned long long>(digest), snakes, pieces, dying, headX, headZ, bodyX, bodyZ);
        return text;
    }
    // Reads the fields in the order Line writes them. The switch back to decimal matters: without
    // it a count of 10 would be read as 16. Fields absent from a short line stay zero.
    static FrameRecord Parse(const std::string& line) {
        FrameRecord r;
        unsigned long long digest = 0;
        std::istringstream in(line);
        in >> std::hex >> digest >> std::dec >> r.snakes >> r.pieces >> r.dying >> r.headX >> r.headZ >> r.bodyX >> r.bodyZ;
        r.digest = digest;
        return r;
    }
};

// Ids, points, state and length go into the digest because they must match exactly; positions are
// only summed, since they may differ by rounding.
void Add(FrameRecord& r, const Snake& s) {
    r.Mix(static_cast<std::uint64_t>(s.snakeId));
    r.Mix(static_cast<std::uint64_t>(s.points));
    r.Mix(s.dieing);
    r.Mix(static_cast<std::uint64_t>(s.snakePieces.size()));
    ++r.snakes;
    r.pieces += s.snakePieces.size();
    r.dying += s.dieing;
    const core::Vec3 head = s.SnakeHead->object().position();
    r.headX += head.x;
    r.headZ += head.z;
    // Piece 0 is left out of the body sums, though the piece count includes it.
    for (std::size_t i = 1; i < s.snakePieces.size(); ++i) {
        const core::Vec3 p = s.snakePieces[i].position();
        r.bodyX += p.x;
        r.bodyZ += p.z;
    }
}

// The player comes first, then the population in list order. That order must stay fixed, as the
// digest depends on it. References to objects that are gone are skipped.
FrameRecord Record() {
    FrameRecord r;
    if (const Snake* player = Snake::player.live()) Add(r, *player);
    for (const core::ObjectRef& ref : Population::instance->snakes) {
        if (const core::GameObject* o = ref.get()) {
            if (const Snake* s = o->GetComponent<Snake>()) Add(r, *s);
        }
    }
    return r;
}

// Every frame advances by the same 1/60 second, whatever the real clock says. Entry i holds the
// state after i + 1 frames.
std::vector<FrameRecord> Play(int scale, int frames) {
    bench::Match m = bench::StartMatch(scale);
    std::vector<FrameRecord> out;
    for (int i = 0; i < frames; ++i) {
        app::KeepPlaying(m.game->engine());
        m.game->Frame(1.0 / 60.0);
        out.push_back(Record());
    }
    return out;
}

std::string ReplayFile(const std::string& name) { return std::string(SNAKE_REPLAY_DIR) + "/" + name + ".txt"; }

void Compare(const std::string& name, int scale, int frames, double tolerance) {
    const std::vector<FrameRecord> now = Play(scale, frames);
    // Any value counts as set, even 0. The test then reports itself skipped, not passed, because
    // nothing was compared.
    if (std::getenv("SNAKE_WRITE_REPLAYS")) {
        std::ofstream out(ReplayFile(name));
        for (const FrameRecord& r : now) out << r.Line() << '\n';
        GTEST_SKIP() << "wrote " << ReplayFile(name);
    }
    std::ifstream in(ReplayFile(name));
    ASSERT_TRUE(in) << "no recording " << ReplayFile(name);
    std::string line;
    // The first frame that differs ends the test, since later frames would mostly repeat the same
    // difference.
    for (int i = 0; i < frames; ++i) {
        ASSERT_TRUE(std::getline(in, line)) << ReplayFile(name) << " ends at line " << i;
        const FrameRecord want = FrameRecord::Parse(line);
        const FrameRecord& got = now[static_cast<std::size_t>(i)];
        const std::string at = ReplayFile(name) + ":" + std::to_string(i + 1);
        ASSERT_EQ(got.snakes, want.snakes) << at;
        ASSERT_EQ(got.pieces, want.pieces) << at;
        ASSERT_EQ(got.dying, want.dying) << at;
        ASSERT_EQ(got.digest, want.digest) << at << ": points, deaths or lengths differ";
        // Each piece may add its own rounding error, so the allowance grows with their number: 200
        // pieces allow 0.2. With no pieces it stays at one tolerance, not zero.
        const double slack = tolerance * static_cast<double>(std::max(got.pieces, 1L));
        ASSERT_NEAR(got.headX, want.headX, slack) << at;
        ASSERT_NEAR(got.headZ, want.headZ, slack) << at;
        ASSERT_NEAR(got.bodyX, want.bodyX, slack) << at;
        ASSERT_NEAR(got.bodyZ, want.bodyZ, slack) << at;
    }
}

// 1200 frames, which is 20 seconds of play.
TEST(MatchReplay, TheDefaultMatchPlaysAsRecorded) { Compare("default", 1, 60 * 20, 1e-3); }

// Only 20 frames, a third of a second of play, at a hundred times the scale.
TEST(MatchReplay, AHundredfoldMatchPlaysAsRecorded) { Compare("hundredfold", 100, 20, 1e-3); }

}  // namespace
