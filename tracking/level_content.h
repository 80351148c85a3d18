#pragma once
// What the level board follower needs of a level's controller. The controllers live in levels/,
// above this folder, and implement it; the follower finds the one for its level on the content.

namespace ll {

class LevelContent {
 public:
  virtual ~LevelContent() = default;
  // 1, 2 or 3.
  virtual int levelNumber() const = 0;
  // Starts the level again (every showing of the content after the first).
  virtual void ReStart() = 0;
  // Resets the level before its content is hidden.
  virtual void ClearAll() = 0;
};

}  // namespace ll
