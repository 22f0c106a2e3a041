// Enumerations of the world drawing interface.
#pragma once

// Fixes the numeric values by which drawing code names fill modes, regeneration kinds and arc
// shapes.
enum AcGiFillType {
    kAcGiFillAlways = 1,
    kAcGiFillNever = 2,
};

enum AcGiRegenType {
    eAcGiRegenTypeInvalid = 0,
    kAcGiStandardDisplay = 2,
    kAcGiHideOrShadeCommand = 3,
    kAcGiRenderCommand = 4,
    // Shares the value 4 with kAcGiRenderCommand, so a switch cannot have a case for both.
    kAcGiShadedDisplay = kAcGiRenderCommand,
    kAcGiForExplode = 5,
    kAcGiSaveWorldDrawForProxy = 6,
};

enum AcGiArcType {
    kAcGiArcSimple = 0,
    kAcGiArcSector = 1,
    kAcGiArcChord = 2,
};
