#pragma once

#include "engine/adv/core/CAdvCommandControl.h"
#include "engine/adv/core/CCheckCondition.h"
#include "engine/adv/core/IAdvTranslatorFactory.h"
#include "engine/system/CValueFile.h"
#include "game/story/StoryVariables.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// A command set for running scripts headless over bare game (1000 ints) and
// global (100 ints) stores, with handlers for
//   34 conditional jump, as flow command 34: sparam[0] over the game store
//      (VAR[n] is int 50 + n, FLG[n] int n); true, an empty text included,
//      moves the position to branchId[0] and gives 4; false gives 2.
//   35 store arithmetic, as flow command 35 (gives 2).
//   2  a scripted result: param[2] on the first param[1] runs of the record,
//      then param[0].
//   3  a move that does not say so: sets the position to branchId[0], then
//      gives param[0].
// Every other type has no handler. With recording on, each Create is logged
// with the id of the record that then ran (0 when no handler came back).
class TestCommandSet : public IAdvTranslatorFactory {
public:
    struct Entry {
        uint32_t id;
        int32_t type;
    };

    explicit TestCommandSet(CAdvCommandControl& control)
        : m_Jump(*this), m_Variable(*this), m_Scripted(*this), m_Move(*this)
    {
        m_Control = &control;
        game.SetValueCount(story::kGameValueCount);
        game.SetStringCount(0);
        game.Clear();
        global.SetValueCount(story::kGlobalValueCount);
        global.SetStringCount(0);
        global.Clear();
    }

    IAdvTranslator* Create(int32_t type) override
    {
        if (recording)
            log.push_back({0, type});
        switch (type) {
        case 34:
            return &m_Jump;
        case 35:
            return &m_Variable;
        case 2:
            return &m_Scripted;
        case 3:
            return &m_Move;
        default:
            return nullptr;
        }
    }
    void Release(IAdvTranslator*) override {}

    CValueFile game;
    CValueFile global;
    bool recording = true;
    std::vector<Entry> log;

private:
    struct Handler : IAdvTranslator {
        explicit Handler(TestCommandSet& set) : owner(set) {}
        void Ran(const CAdvCommand& r)
        {
            if (owner.recording)
                owner.log.back().id = r.id;
        }
        TestCommandSet& owner;
    };

    struct Jump : Handler {
        using Handler::Handler;
        int32_t Execute(CAdvCommand& r) override
        {
            Ran(r);
            CCheckCondition condition;
            condition.SetVariableTable(&owner.game, story::kVariableBase);
            condition.SetFlagTable(&owner.game, story::kFlagBase);
            if (!condition.IsCondition(r.sparam[0]))
                return kContinue;
            owner.m_Control->SetPosition(owner.m_Control->GetBranch(0, r.id));
            return kJumped;
        }
    };

    struct Variable : Handler {
        using Handler::Handler;
        int32_t* Slot(int32_t kind, int32_t index)
        {
            // Wrapping sums, as 32-bit arithmetic gives them.
            const int32_t shifted = static_cast<int32_t>(static_cast<uint32_t>(index) + story::kVariableBase);
            switch (kind) {
            case 0:
                return &owner.global.Value(index);
            case 1:
                return &owner.game.Value(shifted);
            case 2:
                return &owner.game.Value(index);
            default:
                return nullptr;
            }
        }
        int32_t Execute(CAdvCommand& r) override
        {
            Ran(r);
            const int32_t* source = Slot(r.param[3], r.param[4]);
            const uint32_t value = static_cast<uint32_t>(r.param[3] == 3 ? r.param[4] : source ? *source : 0);
            int32_t* target = Slot(r.param[0], r.param[1]);
            if (!target)
                return kContinue;
            const uint32_t old = static_cast<uint32_t>(*target);
            if (r.param[2] == 0)
                *target = static_cast<int32_t>(value);
            else if (r.param[2] == 1)
                *target = static_cast<int32_t>(old + value);
            else if (r.param[2] == 2)
                *target = static_cast<int32_t>(old - value);
            return kContinue;
        }
    };

    struct Scripted : Handler {
        using Handler::Handler;
        int32_t Execute(CAdvCommand& r) override
        {
            Ran(r);
            int32_t& runs = this->runs[&r];
            return runs++ < r.param[1] ? r.param[2] : r.param[0];
        }
        std::unordered_map<const CAdvCommand*, int32_t> runs;
    };

    struct Move : Handler {
        using Handler::Handler;
        int32_t Execute(CAdvCommand& r) override
        {
            Ran(r);
            owner.m_Control->SetPosition(r.branchId[0]);
            return r.param[0];
        }
    };

    CAdvCommandControl* m_Control;
    Jump m_Jump;
    Variable m_Variable;
    Scripted m_Scripted;
    Move m_Move;
};
