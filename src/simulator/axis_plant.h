#pragma once
#include <array>
#include <cstdint>

namespace simulator {

// Drive, motor and load of one axis in counts and samples. A voltage amplifier
// feeds a DC motor: the drive sets the torque less the back-EMF, which
// appears as viscous damping; dry friction brakes a moving load and stiction
// holds a resting one, so an axis with too little drive stays exactly put.
struct PlantParameters {
    double gain;             // counts/sample^2 per drive step
    double damping;          // per sample: velocity lost per sample per unit of velocity
    double dry_friction;     // counts/sample^2 while moving
    double static_friction;  // counts/sample^2 a resting load withstands
    bool operator==(const PlantParameters&) const = default;
};

class AxisPlant {
public:
    explicit AxisPlant(const PlantParameters& p) : p_(p), forces_(forces_for(p.gain)), dac_force_(force(0)) {}

    // One sample at the given drive.
    void step(std::int16_t dac);
    // Held mechanically for one sample: the load stays where it is, whatever the drive.
    void hold() { velocity_ = 0; }
    // The drive and load become `p`; the load stays where it is, as fast.
    void set_parameters(const PlantParameters& p) {
        p_ = p;
        forces_ = forces_for(p.gain);
        dac_force_ = force(dac_);
    }
    // Moves the load by hand.
    void push(double counts) { position_ += counts; }

    // True when a step at this drive leaves the load where it is.
    bool at_rest(std::int16_t dac) const;

    double position() const { return position_; }
    double velocity() const { return velocity_; }

    // Placed mid-count, so that the encoder reads a steady count at rest.
    static constexpr double start_position = 0.5;

private:
    // gain * dac for every 8-bit drive (index dac + 128): the same products, looked up
    // rather than converted and multiplied in the middle of each sample.
    using DriveForces = std::array<double, 256>;
    static const DriveForces* forces_for(double gain);
    double force(std::int16_t dac) const {
        return dac >= -128 && dac < 128 ? (*forces_)[static_cast<std::size_t>(dac + 128)] : p_.gain * dac;
    }

    PlantParameters p_;
    const DriveForces* forces_;  // shared by every plant of the same gain, never freed
    double position_ = start_position;
    double velocity_ = 0;
    // The last drive stepped at and its force (see step()).
    std::int16_t dac_ = 0;
    double dac_force_;
};

}  // namespace simulator
