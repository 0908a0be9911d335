// The GUI's textured quads. Glyph colour is the vertex colour times the
// atlas; the glow copy adds half of it on top.
//   TECH_ALPHA, TECH_ADD: positions in the GUI plane, through
//     myWorldViewProjection.
//   TECH_SCREENSPACE_ALPHA, TECH_SCREENSPACE_ADD: positions in back-buffer
//     pixels (y down), turned into clip space with myBackBufferSize.

float4x4 myWorldViewProjection;
float2 myBackBufferSize;
texture myAlbedo;

sampler2D myAlbedoSampler = sampler_state {
    Texture = <myAlbedo>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

varyings {
    vec2 vUv;
    vec4 vColour;
}

vertex {
    vec4 vsWorld() {
        vUv = dwek_Texcoord.xy;
        vColour = dwek_Colour;
        return myWorldViewProjection * vec4(dwek_Position.xyz, 1.0);
    }

    vec4 vsScreen() {
        vUv = dwek_Texcoord.xy;
        vColour = dwek_Colour;
        vec2 size = max(myBackBufferSize, vec2(1.0, 1.0));
        return vec4(dwek_Position.x / size.x * 2.0 - 1.0, 1.0 - dwek_Position.y / size.y * 2.0, 0.0, 1.0);
    }
}

pixel {
    vec4 psAlpha() {
        return texture(myAlbedoSampler, vUv) * vColour;
    }

    vec4 psAdd() {
        vec4 t = texture(myAlbedoSampler, vUv);
        return vec4(t.rgb * vColour.rgb * (vColour.a * 0.5), 1.0);
    }
}

technique TECH_ALPHA {
    pass P0 {
        VertexShader = vsWorld;
        PixelShader = psAlpha;
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        AlphaTestEnable = false;
    }
}

technique TECH_ADD {
    pass P0 {
        VertexShader = vsWorld;
        PixelShader = psAdd;
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = One;
        DestBlend = One;
        AlphaTestEnable = false;
    }
}

technique TECH_SCREENSPACE_ALPHA {
    pass P0 {
        VertexShader = vsScreen;
        PixelShader = psAlpha;
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        AlphaTestEnable = false;
    }
}

technique TECH_SCREENSPACE_ADD {
    pass P0 {
        VertexShader = vsScreen;
        PixelShader = psAdd;
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = One;
        DestBlend = One;
        AlphaTestEnable = false;
    }
}
