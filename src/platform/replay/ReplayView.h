#pragma once
// The replay as the automation console and the inspector see it: whether a playback runs, its time
// and length, what the recording holds, and the recorded objects at the playback time. Any object
// may carry one; it only mirrors the running ReplayService (all fields read false/0 without one).
#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"
#include "platform/replay/ReplayService.h"

namespace kb {

class ReplayView : public Component {
 public:
  void BeginPlayback() { ReplayService::requestPlayback(); }

  template <class R>
  static void reflect(R& r) {
    r.readOnly("playing", [](const ReplayView&) { return rs() && rs()->playing(); })
        .readOnly("time", [](const ReplayView&) { return rs() ? rs()->playback().time : 0.0; })
        .readOnly("length", [](const ReplayView&) { return rs() ? rs()->playback().length : 0.0; })
        .readOnly("recordedSeconds", [](const ReplayView&) { return rs() ? rs()->recording().duration() : 0.0; })
        .readOnly("recordedObjects",
                  [](const ReplayView&) { return rs() ? static_cast<int>(rs()->recording().trackCount()) : 0; })
        .readOnly("bytes", [](const ReplayView&) { return rs() ? static_cast<double>(rs()->bytesUsed()) : 0.0; })
        .readOnly("recordingBytes",
                  [](const ReplayView&) { return rs() ? static_cast<double>(rs()->recording().bytesUsed()) : 0.0; })
        .readOnly("playbacks", [](const ReplayView&) { return rs() ? static_cast<int>(rs()->playbacksBegun()) : 0; })
        .readOnly("objects", [](const ReplayView&) {
          Json out = Json::array();
          if (!rs()) return out;
          for (const auto& v : rs()->playback().objects)
            out.push_back(Json{{"name", v.name},
                               {"present", v.present},
                               {"active", v.active},
                               {"ghost", v.ghost != nullptr},
                               {"position", {v.position.x, v.position.y, v.position.z}}});
          return out;
        });
    r.op("BeginPlayback", &ReplayView::BeginPlayback);
  }

 private:
  static ReplayService* rs() { return ReplayService::current(); }
};

}  // namespace kb
