/* The icosahedral (Fuller) map: its face centres on the sphere and its net, vertices and triangles
 * in units of the radius, shared by the projection, which finds the face of a point by them, and
 * its horizon sets, which draw the outlines from them. Internal to the projections and horizons. */
#ifndef STGEOM_QO_PRJ_FULLER_H
#define STGEOM_QO_PRJ_FULLER_H

#include <stdint.h>

namespace qo_fuller_net {

// Multiples of h = E/2 (half the edge of a net triangle) and r = E/(2 sqrt 3) (its inradius).
inline constexpr double kH05 = 0.2767871794485226, kH15 = 0.8303615383455679;
inline constexpr double kH25 = 1.3839358972426132, kH35 = 1.9375102561396584;
inline constexpr double kH4 = 2.214297435588181, kH45 = 2.4910846150367036;
inline constexpr double kH55 = 3.044658973933749;
inline constexpr double kR05 = 0.15980315256284178, kR15 = 0.4794094576885254;
inline constexpr double kR25 = 0.7990157628142089, kR3 = 0.9588189153770508;
inline constexpr double kR35 = 1.1186220679398926, kR45 = 1.438228373065576;

// Face centres on the sphere (longitude, latitude, radians); row 0 names no face.
inline constexpr double kCentre[21][2] = {
    {0.0, 0.0},
    {0.5064955821866585, -0.2309616470581348},
    {0.4019881984816286, 0.4917154256877437},
    {-0.4506039126914772, 0.6001915946468012},
    {-0.7334295185659687, -0.07906611869194431},
    {-0.187669330297767, -0.6059293230963856},
    {1.794075293757429, -1.054751254964798},
    {1.252716448838791, -0.4273705207445582},
    {1.678146879941444, 0.1727453257194},
    {1.248397413390763, 0.803582647298159},
    {2.536944995020629, 1.307747883944323},
    {-1.347517359832363, 1.054751254964799},
    {-1.888876204751, 0.4273705207445587},
    {-1.463445773648349, -0.1727453257194},
    {-1.89319524019903, -0.8035826472981589},
    {-0.6046476585691638, -1.307747883944323},
    {2.690988740898316, -0.6001915946468012},
    {2.408163135023824, 0.07906611869194431},
    {2.953923323292026, 0.6059293230963855},
    {-2.635097071403135, 0.230961647058135},
    {-2.739604455108165, -0.4917154256877436},
};

// Vertices of the net, units of the radius; row 0 names no vertex.
inline constexpr double kVertex[27][2] = {
    {0.0, 0.0},     {-kH35, kR45},  {-kH15, kR45},  {kH05, kR45},   {kH25, kR45},   {kH45, kR45},
    {-kH45, kR15},  {-kH25, kR15},  {-kH05, kR15},  {kH15, kR15},   {kH35, kR15},   {kH55, kR15},
    {-kH55, -kR15}, {-kH35, -kR15}, {-kH15, -kR15}, {kH05, -kR15},  {kH25, -kR15},  {kH45, -kR15},
    {kH55, -kR15},  {-kH4, -kR3},   {-kH25, -kR25}, {-kH15, -kR35}, {-kH45, -kR45}, {-kH25, -kR45},
    {-kH05, -kR45}, {kH15, -kR45},  {kH35, -kR45},
};

// Facets of the net: three vertices each. Facets 1 to 22 take the placement of their number,
// 23 that of 17; 24 (face 6 whole) and 25 (face 17 whole) only serve the single-face Options.
inline constexpr int32_t kFacet[26][3] = {
    {0, 0, 0},    {2, 1, 7},    {2, 7, 8},    {2, 8, 3},    {4, 9, 10},   {5, 10, 11},
    {11, 17, 18}, {13, 7, 6},   {7, 13, 14},  {14, 8, 7},   {8, 14, 15},  {15, 9, 8},
    {9, 15, 16},  {16, 10, 9},  {10, 16, 17}, {17, 11, 10}, {23, 13, 22}, {23, 13, 20},
    {24, 15, 14}, {25, 16, 15}, {25, 26, 16}, {12, 19, 13}, {24, 21, 14}, {20, 14, 13},
    {6, 12, 13},  {13, 14, 23},
};
inline constexpr int kNetFacets = 23;
inline constexpr int kFacets = 25;
inline constexpr int kFacetNumbers[kFacets] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                               14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

}  // namespace qo_fuller_net

#endif
