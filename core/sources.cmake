# The core's sources, for the desktop build (core/CMakeLists.txt) and the
# browser build (web/CMakeLists.txt): both include this one list.
set(camduelCoreSources
  ContourTracer.cpp
  SegmentClip.cpp
  TriangleFill.cpp
  DemoDuel.cpp
  Resample.cpp
  BlobFinder.cpp
  ColourRule.cpp
  RuleSegmentation.cpp
  OutlineAngles.cpp
  FloatBulk.cpp
  Aim.cpp
  Calibration.cpp
  OffsetsText.cpp
  NumberText.cpp
  CalibrationPanel.cpp
  CalibrationView.cpp
  Player.cpp
  DuelGame.cpp
  DuelGameScene.cpp
  FrameJson.cpp
  MaskCoding.cpp
  LockstepMessage.cpp
  StateDigest.cpp
  Lockstep.cpp)
list(TRANSFORM camduelCoreSources PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
