#pragma once
// Shows where the fields of a card are carried over: a tap on a field sends a short text flying,
// turning and hopping, from that field into the destination box the scene gives for it, with a
// line trail behind it. The contract terms send two texts at once. The texts rest in their boxes
// until the next flight, a card lost while no ghost card exists, or the component is disabled.

#include <string>

#include "engine/component/component.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/text_label.h"
#include "trails/trail_local.h"

namespace ll {

class SmoothAR;

class MoveContrent : public Component {
  LL_COMPONENT(MoveContrent)

 public:
  Ref<TextLabel> movedText1;
  Ref<TextLabel> movedText2;  // only the contract terms send a second text
  Ref<TrailLocal> trail;      // drawn behind movedText1
  // Destination boxes.
  Ref<SceneObject> transactionNum, spender, receiver, inpuns, coinsReceiver1, coinsReceiver2, controlNum,
      contractNumber, contractQuillmarkOwner, contractSpender, contractReceiver, contractControlNumber;

  Sequence seq;

  void onFirstActivated() override;
  void onEnabled() override;
  void onDisabled() override;
  void describe(Members& m) override;

 private:
  void MoveAreaContent(Ref<SceneObject> area);
  void Reset(Ref<SmoothAR> lostCard);
  void Move(const std::string& s, SceneObject& from, SceneObject& to);
  void Move(const std::string& s1, const std::string& s2, SceneObject& from, SceneObject& to1,
            SceneObject& to2);
  void hideTexts();
  // The trail under `box`, drawing the path of movedText1 shifted by `offset`.
  void restartTrail(SceneObject& box, Vec3 offset);
};

}  // namespace ll
