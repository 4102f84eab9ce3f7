#include "SampleBank.h"

namespace synth
{
    SampleBank::SampleBank (const samples::Index* indexToUse)
        : samples::LoaderThread ("Quorvelle samples"),
          index (indexToUse)
    {
    }

    SampleBank::~SampleBank()
    {
        stopLoader();
    }

    void SampleBank::loadWanted (int row)
    {
        const auto* layout = sampledRow (row);

        if (layout == nullptr)
            return;

        slots.publishOnce (row, [&]
        {
            const auto& source = index != nullptr ? *index : samples::index();
            return loadSampledInstrument (source, *layout, [this] { return stopRequested(); });
        });
    }
}
