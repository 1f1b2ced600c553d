#pragma once
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Object.h"

namespace ns {

class CCTVDetector;

// A wall camera. Its detector zone sweeps along the path points in order (the last point leads
// back to the first), pausing at each; the body turns to look at the zone. A player walking
// into the zone raises the alarm: the zone stops, the alarm sounds, the Smiler is sent to the
// spot and the record counts it. The alarm holds while the player is inside and for
// detectionTime after they leave.
class CCTVCntrl : public Component {
 public:
  Transform* camT = nullptr;
  Transform* detectorT = nullptr;
  std::vector<Transform*> detectorPoints;  // at least two
  float detectorSpeed = 1;
  float detectorEndPointDelay = 2;
  float detectionTime = 10;
  AudioClipPtr moveClip;
  AudioClipPtr detectedClip;
  CCTVDetector* detector = nullptr;
  AudioSource* sfx = nullptr;
  Transform* startPos = nullptr;
  Transform* endPos = nullptr;
  int currentTargetIndex = 0;
  float journeyLength = 0;
  float startTime = 0;
  bool isDelaying = false;
  bool detectedPlayer = false;

  // Called by the detector.
  void PlayerDetected();
  void CancelDetection();
  void ContinueDetection();

  void Start() override;
  void Update() override;

 private:
  Routine DetectionTimer();
  void PlayMove();
  bool canSweep_ = false;
};

}  // namespace ns
