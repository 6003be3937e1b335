#pragma once

#include "engine/adv/core/IAdvTranslatorFactory.h"

#include <cstdint>

class CAdvScene;

// The handlers of scene scripts, types 0 to 29 (SceneCommand); any other
// type runs as 0 and is reported. Every command it runs counts as read in
// the owner's read-text record (a shake with effects off excepted). Files a
// command names that do not load, and parameters out of range, are reported
// to the script monitor and the story goes on. Application thread only.
class CAdvCommandSetB : public IAdvTranslatorFactory {
public:
    static constexpr int32_t kTypeCount = 30;

    CAdvCommandSetB();
    CAdvCommandSetB(const CAdvCommandSetB&) = delete;
    CAdvCommandSetB& operator=(const CAdvCommandSetB&) = delete;
    ~CAdvCommandSetB() override;

    // Not owned; null: every handler does only the prologue.
    void SetOwner(CAdvScene* owner) { m_Owner = owner; }

    IAdvTranslator* Create(int32_t type) override;
    // Nothing: the handlers are the set's own.
    void Release(IAdvTranslator* translator) override;

    // ms at the frame timer's rate, rounded down; a negative time is 0, and
    // the result is held to the signed 32-bit range.
    static int32_t FramesFor(int32_t fps, int32_t ms);

private:
    class CHandler : public IAdvTranslator {
    public:
        int32_t Execute(CAdvCommand& record) override;
        CAdvCommandSetB* set = nullptr;
        int32_t type = 0;
    };

    int32_t _Run(int32_t type, CAdvCommand& record);
    void _Prologue(const CAdvCommand& record);
    void _Message(CAdvCommand& record);
    void _Transition(const CAdvCommand& record);
    void _Sound(int32_t type, const CAdvCommand& record);
    void _Report(const CAdvCommand& record, bool file, const std::string& what);

    CAdvScene* m_Owner = nullptr;
    CHandler m_Handlers[kTypeCount];
    // Type 0's handler for a type outside the table, which reports.
    CHandler m_Unknown;
};
