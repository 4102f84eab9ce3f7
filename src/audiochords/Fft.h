#pragma once

namespace audiochords
{

/** In-place complex transform of size n (a power of two, at least 2) on separate real and imaginary arrays:
    iterative radix-2 decimation in time. The twiddle factor is advanced by one complex product per butterfly, in
    single precision, so results are reproducible bit for bit across platforms with the same float arithmetic. */
void fft (float* re, float* im, int n) noexcept;

} // namespace audiochords
