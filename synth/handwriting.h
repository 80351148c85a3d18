#pragma once
// A kit face as a class fills it in: pen strokes written into its fields (a name, a number of
// coins, a row of the registry), in a pen's blue, so that a written-on card can be tested against
// the blank face the tracker knows.

#include <cstdint>
#include <string>

#include <opencv2/core.hpp>

namespace ll::camera::synth {

// `face` (a kit face of the item named `itemName`, at any resolution) with handwriting in its
// fields (not those the kit prints a value in): below each caption, a word or two of joined-up loops; in the registry's ruled columns, a
// line on each of the first rows. Deterministic for a seed. Throws std::invalid_argument for an
// unknown item.
cv::Mat withHandwriting(const cv::Mat& face, const std::string& itemName, std::uint64_t seed = 1);

}  // namespace ll::camera::synth
