// Figure: how often a card's QR code is read, as the tracking kit reads it (the whole frame, then
// the squares its tracked items print), when one module of the code spans 4 pixels of the frame.

#include <gtest/gtest.h>

#include <cmath>

#include "camera/faces/qr_drawing.h"
#include "camera/qr/qr_reader.h"
#include "camera/qr/zxing/zxing_qr_decode.h"
#include "content/card_layout.h"
#include "tests/camera/figures/figure_support.h"

namespace ll::camera::synth {
namespace {

constexpr double kPixelsPerModule = 4;
constexpr double kRateRequired = 0.95;
constexpr int kFramesPerCard = 20;
constexpr int kFoundBudget = 5;  // the first frames of each card, before it is tracked, are not counted

std::vector<const content::KitItem*> cards() {
  std::vector<const content::KitItem*> out;
  for (const content::KitItem& item : content::kitItems()) {
    if (content::isCard(item)) out.push_back(&item);
  }
  return out;
}

// The card's height in pixels at which one module of its printed code is `kPixelsPerModule` wide.
double heightForModulePixels(const content::KitItem& card) {
  const content::ItemLayout& layout = content::layoutFor(card);
  const double moduleMm = layout.qr.width / (encodeQr(card.qrText).size + 2 * kQrQuietModules);
  return layout.height * kPixelsPerModule / moduleMm;
}

// Each card in turn for 20 frames, put down at the centre, drifting, rolling up to 10 degrees and
// tilting up to 12, blurred a little, with noise.
Scene cardsInTurn() {
  Scene scene;
  const auto all = cards();
  scene.frameCount = kFramesPerCard * static_cast<int>(all.size());
  scene.background = {BackgroundKind::Clutter, 501};
  for (std::size_t i = 0; i < all.size(); ++i) {
    const int start = static_cast<int>(i) * kFramesPerCard;
    const double h = heightForModulePixels(*all[i]);
    const double turn = i % 2 ? 1 : -1;
    scene.items.push_back({all[i]->name, faceOf(all[i]->name),
                           keyframed({{start, {{320, 240}, h, -10 * turn, 0, 0}},
                                      {start + kFramesPerCard / 2, {{330, 235}, h, 0, 12, 0}},
                                      {start + kFramesPerCard - 1, {{310, 245}, h, 10 * turn, 0, -12 * turn}}})});
  }
  scene.effects = [](int) {
    FrameEffects e;
    e.noiseSigma = 2;
    e.blurSigma = 0.5;
    return e;
  };
  return scene;
}

TEST(QrReadRate, ReadsACardsCodeInNineteenFramesOfTwentyAtFourPixelsAModule) {
  const SyntheticVideo video(cardsInTurn());
  PlanarTracker tracker(kitFaces());
  QrReader reader(zxingDecodeQr);
  std::vector<std::optional<cv::Rect2f>> squares;  // per target, in reference pixels
  for (std::size_t i = 0; i < tracker.targetCount(); ++i) {
    const content::ItemLayout& layout = content::layoutFor(*content::findKitItem(tracker.targetName(i)));
    const double scale = tracker.referenceSize(i).width / static_cast<double>(layout.width);
    squares.push_back(layout.qr.width > 0 ? std::optional(cv::Rect2f(static_cast<float>(layout.qr.x * scale),
                                                                     static_cast<float>(layout.qr.y * scale),
                                                                     static_cast<float>(layout.qr.width * scale),
                                                                     static_cast<float>(layout.qr.height * scale)))
                                          : std::nullopt);
  }

  int counted = 0, read = 0, readWhole = 0, wrong = 0;
  playThrough(video, tracker, [&](int f, const Frame& frame, const std::vector<TargetEstimate>& estimates) {
    const std::size_t card = static_cast<std::size_t>(f / kFramesPerCard);
    if (f % kFramesPerCard < kFoundBudget || frame.items[card].view != InView::Full) return;
    std::vector<QrCrop> crops;
    for (std::size_t i = 0; i < estimates.size(); ++i) {
      if (estimates[i].tracked && squares[i]) crops.push_back({estimates[i].homography, *squares[i]});
    }
    const std::string& expected = content::findKitItem(frame.items[card].name)->qrText;
    const std::optional<std::string> text = reader.read(frame.image, crops);
    ++counted;
    read += text == expected;
    wrong += text && *text != expected;
    readWhole += reader.read(frame.image) == expected;
  });

  ASSERT_GT(counted, 0);
  const double rate = static_cast<double>(read) / counted;
  printFigure("QR read rate at %g px a module: %.1f%% of %d frames (threshold %.0f%%); %.1f%% from the whole "
              "frame alone; %d wrong texts",
              kPixelsPerModule, 100 * rate, counted, 100 * kRateRequired, 100.0 * readWhole / counted, wrong);
  EXPECT_GE(rate, kRateRequired);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace ll::camera::synth
