#include "game/scenes/CMovieScene.h"

#include "engine/framework/IDirectDrawDisplay.h"
#include "engine/platform/FileSystem.h"
#include "engine/system/CFile.h"
#include "game/app/CGameApp.h"
#include "game/app/CGameSceneControl.h"

#include <vector>

namespace {

constexpr char kMovie[] = "mv.dat";
constexpr int32_t kEndFadeFrames = 20;

} // namespace

CMovieScene::~CMovieScene()
{
    if (!m_TempPath.empty())
        platform::RemoveFile(m_TempPath);
}

bool CMovieScene::_CopyMovie()
{
    platform::File temp;
    std::string path;
    if (!temp.CreateUnique(platform::GetTempDirectory(), "velkaro-movie-", path, true))
        return false;
    m_TempPath = path;
    CFile movie;
    bool copied = movie.Load(kMovie) == 1;
    if (copied) {
        std::vector<uint8_t> buffer(64 * 1024);
        for (;;) {
            const uint32_t read = movie.Read(buffer.data(), 1, uint32_t(buffer.size()));
            if (read == 0)
                break;
            size_t done = 0;
            for (size_t written = 0; copied && done < read; done += written)
                copied = temp.Write(buffer.data() + done, read - done, written) && written > 0;
            if (!copied)
                break;
        }
    }
    temp.Close();
    if (!copied) {
        platform::RemoveFile(m_TempPath);
        m_TempPath.clear();
    }
    return copied;
}

int CMovieScene::Init()
{
    _CopyMovie();
    // FIXME: no movie player exists yet, and no primary surface on the
    // window's DirectDraw device. Creating and releasing the device with the
    // scene, the player's Open and Play of the copy, the primary surface and
    // Draw come with the DirectDraw device; until then the lookup finds no
    // device and the scene returns here.
    if (!FindDirectDraw(m_Owner->GetHWnd()))
        _End();
    return 0;
}

int CMovieScene::Move()
{
    if (m_Owner->IsDecidePressed() || m_Owner->IsCancelPressed()) {
        m_Owner->GetFader().Start(1, kEndFadeFrames);
        _End();
    }
    return 0;
}

void CMovieScene::_End()
{
    if (m_Ended)
        return;
    m_Ended = true;
    m_Owner->GetSceneControl()->Return();
}
