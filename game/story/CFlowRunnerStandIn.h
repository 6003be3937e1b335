#pragma once

#include "game/story/CAdvSubSceneBase.h"

// Sub-scene 3 until the flow runner is in: a story that reaches it cannot go
// on, so its Init reports that and returns the game to the title.
class CFlowRunnerStandIn : public CAdvSubSceneBase {
public:
    int Init() override;
};
