// The D3DX matrix builders, in their exact row-vector left-handed forms.

#include <cmath>

#include "platform/d3d9/D3DX9.h"

namespace {

// Takes the elements row by row, so a translation goes into the last row, as a41 to a43.
D3DXMATRIX rows(float a11, float a12, float a13, float a14, float a21, float a22, float a23, float a24, float a31,
                float a32, float a33, float a34, float a41, float a42, float a43, float a44) {
    D3DXMATRIX r;
    r._11 = a11, r._12 = a12, r._13 = a13, r._14 = a14;
    r._21 = a21, r._22 = a22, r._23 = a23, r._24 = a24;
    r._31 = a31, r._32 = a32, r._33 = a33, r._34 = a34;
    r._41 = a41, r._42 = a42, r._43 = a43, r._44 = a44;
    return r;
}

// A zero vector comes back unchanged, since dividing by its length would give NaN.
D3DXVECTOR3 normalised(D3DXVECTOR3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f) {
        return v;
    }
    return {v.x / length, v.y / length, v.z / length};
}

D3DXVECTOR3 cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const {
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &other);
    return r;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
    *out = rows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    // The product is built in a local and copied out last, so out may point to the same matrix as
    // a or b.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] =
                a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] + a->m[i][3] * b->m[3][j];
        }
    }
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
    *out = rows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return out;
}

// With row vectors, each row is the image of one axis. A quarter turn sends (0, 1, 0) to (0, 0,
// 1), so +Y goes to +Z.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *out = rows(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *out = rows(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    *out = rows(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// Row vectors meet the leftmost factor first, so z * x * y rolls, then pitches, then yaws, the
// reverse of the parameter order.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
    D3DXMATRIX z;
    D3DXMATRIX x;
    D3DXMATRIX y;
    D3DXMatrixRotationZ(&z, roll);
    D3DXMatrixRotationX(&x, pitch);
    D3DXMatrixRotationY(&y, yaw);
    *out = z * x * y;
    return out;
}

// The view axes fill the columns, and the negated dot products move the eye to the origin. An up
// vector parallel to the view direction makes x and y zero, which leaves a singular matrix.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up) {
    const D3DXVECTOR3 z = normalised({at->x - eye->x, at->y - eye->y, at->z - eye->z});
    const D3DXVECTOR3 x = normalised(cross(*up, z));
    const D3DXVECTOR3 y = cross(z, x);
    *out = rows(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -dot(x, *eye), -dot(y, *eye), -dot(z, *eye), 1);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf) {
    // fovY is the full vertical angle in radians, hence the half. Dividing by aspect makes that
    // width over height.
    const float ys = 1.0f / std::tan(fovY / 2.0f);
    const float xs = ys / aspect;
    // After the divide by w, which is the view z, depth runs from 0 at zn to 1 at zf. With zn 1
    // and zf 101, q is 1.01, and z = 101 gives (102.01 - 1.01) / 101 = 1.
    const float q = zf / (zf - zn);
    *out = rows(xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return out;
}

// Depth becomes (z - zn) / (zf - zn) and w stays 1. With zn 1 and zf 5, z = 3 gives 0.75 - 0.25 =
// 0.5.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
    *out = rows(2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, 1.0f / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
    return out;
}
