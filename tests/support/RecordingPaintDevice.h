// A page that draws nothing and keeps what reaches it: the engine given
// records the calls it overrides, so a test sees the paths and texts a
// drawing hands to a real output, after the painter's own conversions.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>

// An engine that accepts every call and draws nothing; a recording engine
// overrides the calls it keeps.
class NullPaintEngine : public QPaintEngine
{
public:
    explicit NullPaintEngine(PaintEngineFeatures features = {}) : QPaintEngine(features) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }
};

// A square page of `side` pixels at 96 dots per inch drawn through Engine.
template <class Engine>
class RecordingPaintDevice : public QPaintDevice
{
public:
    explicit RecordingPaintDevice(int side) : m_side(side) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const Engine& Recorded() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight: return m_side;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int m_side;
    mutable Engine m_engine;
};
