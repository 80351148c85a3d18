/*
 * Pins the seed computed from an item's name to fixed 64-bit values, so that a change to the hash
 * fails here.
 */
#include "camera/faces/face_artwork.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace ll::camera {
namespace {

// The seed must not change between builds or platforms: printed kits would stop matching.
class ArtworkSeedValue : public ::testing::TestWithParam<std::pair<std::string, std::uint64_t>> {};

TEST_P(ArtworkSeedValue, IsTheSixtyFourBitFnv1aHashOfTheName) {
  EXPECT_EQ(artworkSeed(GetParam().first), GetParam().second);
}

// FNV-1a mixes each byte in by xor before it multiplies. Plain FNV-1 does the two the other way
// round and would fail on "a" already.
INSTANTIATE_TEST_SUITE_P(KnownHashes, ArtworkSeedValue,
                         ::testing::Values(std::pair<std::string, std::uint64_t>{"", 0xcbf29ce484222325ULL},
                                           std::pair<std::string, std::uint64_t>{"a", 0xaf63dc4c8601ec8cULL},
                                           std::pair<std::string, std::uint64_t>{"foobar",
                                                                                 0x85944171f73967e8ULL}));

}  // namespace
}  // namespace ll::camera
