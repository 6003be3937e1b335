/*
 * Reports that there is no flow runner and sends the game to the title.
 */
#include "game/story/CFlowRunnerStandIn.h"

#include "game/story/CAdvScene.h"

int CFlowRunnerStandIn::Init()
{
    if (!m_Owner)
        return 0;
    m_Owner->Report(IScriptMonitor::Diagnostic::NoTranslator, "", nullptr, "no flow runner: back to the title");
    m_Owner->ReturnToTitle();
    return 0;
}
