#include "game/story/CFlowRunnerStandIn.h"

#include "game/story/CAdvScene.h"
#include "game/story/StoryReport.h"

int CFlowRunnerStandIn::Init()
{
    if (!m_Owner)
        return 0;
    ReportStoryFault(IScriptMonitor::Diagnostic::NoTranslator, "", nullptr, "no flow runner: back to the title");
    m_Owner->ReturnToTitle();
    return 0;
}
