#pragma once

// How a force given to a rigid body is read.
enum class ForceMode {
    Force,          // newtons, acting for one fixed step; mass taken into account
    Acceleration,   // acting for one fixed step, whatever the mass
    Impulse,        // an immediate change of momentum; mass taken into account
    VelocityChange, // an immediate change of velocity, whatever the mass
};
