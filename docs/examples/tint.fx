// A small effect: a textured, tinted quad, alpha-blended.
// Clip-space positions, so it draws without any matrix.

float4 myModulator;
texture myAlbedo;

sampler2D mySampler = sampler_state {
    Texture = <myAlbedo>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

varyings {
    vec2 vUv;
}

vertex {
    vec4 vsMain() {
        vUv = dwek_Texcoord.xy;
        return vec4(dwek_Position.xyz, 1.0);
    }
}

pixel {
    vec4 psMain() {
#ifdef OPAQUE
        return vec4(texture(mySampler, vUv).rgb * myModulator.rgb, 1.0);
#else
        return texture(mySampler, vUv) * myModulator;
#endif
    }
}

technique TECH_TINT {
    pass P0 {
        VertexShader = vsMain;
        PixelShader = psMain;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZWriteEnable = false;
        CullMode = None;
    }
}
