// The frame's last step: the off-screen scene stretched over the back
// buffer, tinted by myModulator (the brightness slider scales it), under a
// fine raster. The raster repeats one texel per screen pixel and darkens by
// at most a quarter where it is black; a white raster leaves the scene as
// it is.

float4 myModulator;
texture myAlbedo;
texture myRaster;

sampler2D mySceneSampler = sampler_state {
    Texture = <myAlbedo>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

sampler2D myRasterSampler = sampler_state {
    Texture = <myRaster>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Wrap;
    AddressV = Wrap;
};

varyings {
    vec2 vUv;
}

vertex {
    vec4 vsScreen() {
        vUv = dwek_Texcoord.xy;
        return vec4(dwek_Position.xy, 0.0, 1.0);
    }
}

pixel {
    const float RASTER_DEPTH = 0.25;

    vec4 psScreen() {
        vec4 scene = texture(mySceneSampler, vUv) * myModulator;
        vec2 rasterSize = vec2(textureSize(myRasterSampler, 0));
        vec3 raster = texture(myRasterSampler, gl_FragCoord.xy / max(rasterSize, vec2(1.0))).rgb;
        return vec4(scene.rgb * (1.0 - RASTER_DEPTH * (1.0 - raster)), 1.0);
    }
}

technique TECH_POINT {
    pass P0 {
        VertexShader = vsScreen;
        PixelShader = psScreen;
        ZEnable = false;
        ZWriteEnable = false;
        AlphaBlendEnable = false;
        AlphaTestEnable = false;
        CullMode = None;
    }
}
