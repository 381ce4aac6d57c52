/*
 * Turns the progress store's status into one line of text and draws it on a centred red strip:
 * text() chooses the words, draw() measures and places them.
 */
#include "frontend/StoreNotice.h"

#include <algorithm>

#include "frontend/UiBatch.h"
#include "platform/store/ProgressStore.h"

namespace kb {

std::string StoreNotice::text() {
  const ProgressStore::Status s = ProgressStore::status();
  if (s.kind != ProgressStore::Status::Kind::NotSaved) return "";
  const std::string& why = s.problem;
  const auto says = [&](const char* w) { return why.find(w) != std::string::npos; };
  std::string reason = "the save file cannot be written";
  // The first match wins, so a problem mentioning both "full" and "read-only" is told as a full
  // disk.
  if (says("full")) reason = "the disk is full";
  else if (says("cannot be read")) reason = "the save file cannot be read";
  else if (says("read-only")) reason = "the save folder is read-only";
  return "Progress is not being saved: " + reason;
}

void StoreNotice::draw(UiBatch& batch, int width, int height) {
  ProgressStore::retry();
  const std::string line = text();
  if (line.empty()) return;
  // The shorter side sets the scale: 1920 by 1080 gives k = 1.5 and a text size of 22.5 pixels.
  const float k = static_cast<float>(std::min(width, height)) / 720.0f;
  // Small and against the top edge, above the screens' titles.
  const float size = 15.0f * k;
  const float w = batch.font().measure(line, size, true) + 24.0f * k;
  const float h = size * 1.7f;
  const float x = (static_cast<float>(width) - w) * 0.5f, y = 3.0f * k;
  batch.rect(x, y, w, h, Color(0.55f, 0.08f, 0.06f, 0.92f), 8.0f * k);
  batch.line(line, x + 14.0f * k, y + h * 0.5f + size * 0.36f, size, Color(1.0f, 0.96f, 0.92f, 1.0f), true);
}

}  // namespace kb
