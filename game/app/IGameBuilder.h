#pragma once

class CGameApp;
class IBandImage;
class IConfirmDialog;
class ISceneFactory;
class IStoryScene;

// Makes the parts of the game that live in the libraries above the
// application (the scene factory and the scenes it makes, the story scene,
// the menus' band image, the confirmation dialog), so that the application
// builds them without knowing their classes. Called on the application
// thread.
class IGameBuilder {
public:
    // The game's scene factory with app as the owner of its scenes; the
    // caller owns it.
    virtual ISceneFactory* CreateSceneFactory(CGameApp& app) = 0;
    // A new story scene, not yet given its owner; the caller owns it. Null
    // when there is none.
    virtual IStoryScene* CreateStoryScene(CGameApp& app) = 0;
    // The band image the title and menu screens share; the caller owns it.
    // Null when there is none.
    virtual IBandImage* CreateBandImage(CGameApp& app) = 0;
    // A new confirmation dialog with app as its owner; the caller owns it
    // and destroys it before app. Null when there is none.
    virtual IConfirmDialog* CreateConfirmDialog(CGameApp& app) = 0;
    virtual ~IGameBuilder() = default;
};
