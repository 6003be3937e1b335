#pragma once

#include <cstdint>
#include <string>

// One command record of a script: a command type with its integer and string
// parameters, linked by id to the record that follows and to branch targets.
// A new record has every number 0, every string empty and no cached link;
// copying copies every field, the id and the cached link included. Strings
// are Shift-JIS bytes.
struct CAdvCommand {
    static constexpr int kParamCount = 32;
    static constexpr int kBranchCount = 16;

    // The fields the execution loop reads for every record come first, so
    // that they share the record's first cache lines.

    // 0: not yet given; 1: the start record. Change it only through the
    // control that holds the record (its lookup by id is indexed).
    uint32_t id = 0;
    // Mapped to a handler by the translator factory.
    int32_t type = 0;
    // 0: the end of the chain.
    uint32_t nextId = 0;
    // Kept and written back unchanged; the game never reads them. Scripts
    // built by advc hold their source line in extra[0].
    uint32_t extra[2] = {};
    // The record whose id is nextId, or null; set by the control, not owned.
    // CAdvCommandControl::RemovedLink() once that record has been removed.
    CAdvCommand* next = nullptr;
    int32_t param[kParamCount] = {};
    // 0: no target.
    uint32_t branchId[kBranchCount] = {};
    std::string sparam[kParamCount];
    std::string comment;
};
