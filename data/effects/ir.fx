// Infravision: a heat view. Every surface takes its colour from the heat
// ramp by its warmth (1 - myV: 0 cold, 1 hot). Cold surfaces fade into the
// dark with distance and keep a faint trace of their albedo in the ramp's
// cool hue, lit by the spotlight colour (myAlbedoModulator), so the level
// stays readable and a muzzle flash still shows on it; hot
// surfaces (beasts, active machines, the weapon) glow at any distance, a
// little brighter where they face the viewer.

float3 myViewpoint;
float myMaxDistance;
float4 myAlbedoModulator;
texture myHeat;

float4x4 myWorld;
float4x4 myWorldViewProjection;
float myV;
texture myAlbedo;
texture myEmit;
float myBlend;

sampler2D myHeatSampler = sampler_state {
    Texture = <myHeat>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

sampler2D myAlbedoSampler = sampler_state {
    Texture = <myAlbedo>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Wrap;
    AddressV = Wrap;
};

sampler2D myEmitSampler = sampler_state {
    Texture = <myEmit>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Wrap;
    AddressV = Wrap;
};

varyings {
    vec3 vWorld;
    vec3 vNormal;
    vec2 vUv;
    vec4 vColour;
}

glsl {
    // How much of the albedo shows through on cold surfaces.
    const float DETAIL = 0.5;

    float luminance(vec3 c) {
        return dot(c, vec3(0.3, 0.59, 0.11));
    }
}

vertex {
    vec4 place(vec4 position, vec4 normal) {
        vWorld = (myWorld * vec4(position.xyz, 1.0)).xyz;
        vNormal = (myWorld * vec4(normal.xyz, 0.0)).xyz;
        vUv = dwek_Texcoord.xy;
        vColour = dwek_Colour;
        return myWorldViewProjection * vec4(position.xyz, 1.0);
    }

    vec4 vsStatic() {
        return place(dwek_Position, dwek_Normal);
    }

    vec4 vsBlend() {
        return place(mix(dwek_Position, dwek_Position1, myBlend), mix(dwek_Normal, dwek_Normal1, myBlend));
    }
}

pixel {
    // 1 at the eye, 0 at myMaxDistance and beyond.
    float nearness() {
        return clamp(1.0 - distance(vWorld, myViewpoint) / max(myMaxDistance, 0.001), 0.0, 1.0);
    }

    // Faces turned to the viewer read warmer than grazing ones.
    float facing() {
        vec3 n = normalize(vNormal + vec3(0.0, 0.0, 1e-6));
        vec3 toEye = normalize(myViewpoint - vWorld + vec3(0.0, 1e-6, 0.0));
        return abs(dot(n, toEye));
    }

    vec3 heat(float warmth) {
        return texture(myHeatSampler, vec2(clamp(warmth, 0.0, 1.0), 0.5)).rgb;
    }

    // The hue of cool surfaces, brightest component 1.
    vec3 coolHue() {
        vec3 c = heat(0.2);
        return c / max(max(c.r, c.g), max(c.b, 0.001));
    }

    vec3 surface(float warmth, vec3 albedo) {
        float fade = nearness();
        vec3 glow = heat(warmth * (0.7 + 0.3 * facing()));
        vec3 detail = luminance(albedo) * myAlbedoModulator.rgb * DETAIL * (1.0 - warmth);
        detail *= mix(vec3(1.0), coolHue(), 0.6);
        return glow * mix(fade, 1.0, warmth) + detail * fade;
    }

    // Untextured: warmth alone.
    vec4 psStatic() {
        return vec4(surface(1.0 - myV, vec3(0.0)), 1.0);
    }

    // Textured: emissive parts (lamps, screens) run warm.
    vec4 psStaticSpec() {
        vec3 albedo = texture(myAlbedoSampler, vUv).rgb;
        float emit = luminance(texture(myEmitSampler, vUv).rgb);
        float warmth = max(1.0 - myV, 0.6 * emit);
        return vec4(surface(warmth, albedo), 1.0);
    }

    // Added on top: the heat colour where the texture has ink.
    vec4 psDecal() {
        vec4 albedo = texture(myAlbedoSampler, vUv);
        return vec4(heat(1.0 - myV) * luminance(albedo.rgb) * albedo.a * vColour.rgb, 1.0);
    }

    // Blended by the texture's alpha: smoke, texts, counters.
    vec4 psDecalAlpha() {
        vec4 albedo = texture(myAlbedoSampler, vUv) * vColour;
        return vec4(heat((1.0 - myV) * (0.5 + 0.5 * luminance(albedo.rgb))), albedo.a);
    }

    // Blended by the texture's alpha, darkening: marks and blood.
    vec4 psDecalColored() {
        vec4 albedo = texture(myAlbedoSampler, vUv) * vColour;
        return vec4(heat(1.0 - myV) * (1.0 - luminance(albedo.rgb)), albedo.a);
    }

    // Cut out by the texture's alpha: gibs.
    vec4 psAlphaTest() {
        vec4 albedo = texture(myAlbedoSampler, vUv);
        return vec4(surface(1.0 - myV, albedo.rgb), albedo.a);
    }

    // Beasts: hot through and through, no skin.
    vec4 psBlend() {
        return vec4(surface(1.0 - myV, vec3(0.0)), 1.0);
    }
}

technique TECH_STATIC {
    pass P0 {
        VertexShader = vsStatic;
        PixelShader = psStatic;
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
    }
}

technique TECH_STATIC_SPEC {
    pass P0 {
        VertexShader = vsStatic;
        PixelShader = psStaticSpec;
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
    }
}

technique TECH_STATIC_DECAL {
    pass P0 {
        VertexShader = vsStatic;
        PixelShader = psDecal;
        ZEnable = true;
        ZWriteEnable = false;
        ZFunc = LessEqual;
        AlphaBlendEnable = true;
        SrcBlend = One;
        DestBlend = One;
        CullMode = None;
    }
}

technique TECH_STATIC_DECAL_ALPHA {
    pass P0 {
        VertexShader = vsStatic;
        PixelShader = psDecalAlpha;
        ZEnable = true;
        ZWriteEnable = false;
        ZFunc = LessEqual;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        CullMode = None;
    }
}

technique TECH_STATIC_DECAL_COLORED {
    pass P0 {
        VertexShader = vsStatic;
        PixelShader = psDecalColored;
        ZEnable = true;
        ZWriteEnable = false;
        ZFunc = LessEqual;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        CullMode = None;
    }
}

technique TECH_ALPHA_TEST {
    pass P0 {
        VertexShader = vsStatic;
        PixelShader = psAlphaTest;
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
        AlphaTestEnable = true;
        AlphaFunc = GreaterEqual;
        AlphaRef = 128;
        CullMode = None;
    }
}

technique TECH_BLENDMESH {
    pass P0 {
        VertexShader = vsBlend;
        PixelShader = psBlend;
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        AlphaBlendEnable = false;
    }
}
