package com.shop.service;

import com.shop.data.FooRepository;
import org.junit.jupiter.api.*;
import static org.junit.jupiter.api.Assertions.*;
import org.springframework.beans.factory.annotation.Autowired;
import org.springframework.boot.test.context.SpringBootTest;
import org.springframework.boot.test.mock.mockito.MockBean;

@SpringBootTest(classes = { FooRepository.class, FooService.class })
public class FooServiceJUnit5Test {
	@Autowired
	private FooService fooService;

	@MockBean
	private FooRepository fooRepository;

	@Test
	public void size1() {
		int n = 2;
		int expected = 2;
		int actual = fooService.size(n);

		assertEquals(expected, actual);
	}
}
